// discover_glib: the same as discover, inside a GLib main loop. The library
// needs no thread of its own: its message loop is one descriptor that GLib
// watches, and Dispatch() runs whatever is due when it is readable.
//
//   discover_glib BROADCAST_LIST
//
// Exit status: 0 a card's settings were read, 1 otherwise, 2 usage.
#include <glib-unix.h>
#include <glib.h>

#include <cstdio>

#include "ExampleSession.h"

namespace {

struct App {
  GMainLoop* pLoop;
  example::CExampleSession session;
  gint64 tStartUs;
  bool fFailed;
};

gboolean OnLibraryReady(gint, GIOCondition, gpointer) {
  ZEVOSDK::CMessageLoop::Instance().Dispatch();
  return G_SOURCE_CONTINUE;
}

// Every 50 ms: after the listening time, and once the cards found have their
// list information (or 10 s more have passed), print them and read one.
gboolean OnTick(gpointer p) {
  App* pApp = static_cast<App*>(p);
  const gint64 elapsedMs = (g_get_monotonic_time() - pApp->tStartUs) / 1000;
  if (elapsedMs < example::CExampleSession::kListenSeconds * 1000) return G_SOURCE_CONTINUE;
  if (pApp->session.Pending() > 0 && elapsedMs < 12000) return G_SOURCE_CONTINUE;
  if (!pApp->session.PrintCardsAndReadOne()) {
    pApp->fFailed = true;
    g_main_loop_quit(pApp->pLoop);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  const char* pszList = example::BroadcastList(argc, argv);
  if (pszList == nullptr) {
    std::fprintf(stderr, "usage: %s BROADCAST_LIST (or set ZEVO_UDP_BROADCAST)\n", argv[0]);
    return 2;
  }
  App app{g_main_loop_new(nullptr, FALSE), {}, 0, false};
  const guint watch = g_unix_fd_add(ZEVOSDK::CMessageLoop::Instance().GetDescriptor(), G_IO_IN,
                                    OnLibraryReady, nullptr);
  app.session.onDetailDone = [&app] { g_main_loop_quit(app.pLoop); };
  int nStatus = 1;
  if (app.session.Open(pszList) && app.session.StartProbe()) {
    app.tStartUs = g_get_monotonic_time();
    g_timeout_add(50, OnTick, &app);
    g_main_loop_run(app.pLoop);
    nStatus = !app.fFailed && app.session.Succeeded() ? 0 : 1;
  }
  g_source_remove(watch);
  g_main_loop_unref(app.pLoop);
  return nStatus;
}
