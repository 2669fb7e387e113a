// CProgressBar: the percent of a settings write or factory reset, drawn on
// standard error when it is a terminal ("[##########          ]  50%"), or
// the seconds a wait has lasted of its limit ("waiting for 00004C000001:
// 3 s of 60 s"); nothing otherwise.
//
// On the tool's thread.
#ifndef ZEVO_TOOLS_ZEVO_PROGRESSBAR_H
#define ZEVO_TOOLS_ZEVO_PROGRESSBAR_H

#include <ostream>
#include <string>

namespace zevotool {

class CProgressBar {
 public:
  // fShown: draw at all (standard error is a terminal).
  CProgressBar(std::ostream& err, bool fShown);
  ~CProgressBar();

  // Draws nPercent (clipped to 0 .. 100).
  void Show(int nPercent);
  // Draws "TEXT: N s of LIMIT s".
  void ShowSeconds(const std::string& strText, unsigned nSeconds, unsigned nLimit);
  // Ends the line drawn, if any.
  void End();

 private:
  std::ostream& m_Err;
  const bool m_fShown;
  bool m_fDrawn;
  int m_nLast;
  unsigned m_nLastSeconds;
};

}  // namespace zevotool

#endif  // ZEVO_TOOLS_ZEVO_PROGRESSBAR_H
