// discover: finds the printer cards on the network through the ZEVO_API
// facade and reads the settings of one of them, running the library's
// message loop itself.
//
//   discover BROADCAST_LIST      e.g. discover 127.0.3.255 (virtual cards),
//                                discover @LOCAL (every interface)
//
// Exit status: 0 a card's settings were read, 1 otherwise, 2 usage.
#include <cstdio>

#include "ExampleSession.h"

int main(int argc, char** argv) {
  const char* pszList = example::BroadcastList(argc, argv);
  if (pszList == nullptr) {
    std::fprintf(stderr, "usage: %s BROADCAST_LIST (or set ZEVO_UDP_BROADCAST)\n", argv[0]);
    return 2;
  }
  ZEVOSDK::CMessageLoop& loop = ZEVOSDK::CMessageLoop::Instance();
  example::CExampleSession session;
  if (!session.Open(pszList) || !session.StartProbe()) return 1;

  // Discovery replies come in while the loop runs for the listening time;
  // then the cards found have their list information fetched.
  loop.RunFor(example::CExampleSession::kListenSeconds * 1000);
  for (int i = 0; i < 200 && session.Pending() > 0; ++i) loop.RunFor(50);

  session.onDetailDone = [&loop] { loop.Quit(); };
  if (!session.PrintCardsAndReadOne()) return 1;
  loop.Run();  // until the read's one callback
  return session.Succeeded() ? 0 : 1;
}
