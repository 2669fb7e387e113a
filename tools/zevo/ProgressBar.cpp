/*
 * Redraws a single terminal line in place: each draw starts with a carriage return and ends
 * without a newline, and a value equal to the last one is skipped. End, which the destructor calls
 * too, moves on to a fresh line.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <string>

namespace zevotool {

namespace {

constexpr int kWidth = 40;

}  // namespace

// -1 lies outside the clipped range, so the first Show draws even at 0.
CProgressBar::CProgressBar(std::ostream& err, bool fShown)
    : m_Err(err), m_fShown(fShown), m_fDrawn(false), m_nLast(-1), m_nLastSeconds(~0u) {}

CProgressBar::~CProgressBar() { End(); }

void CProgressBar::Show(int nPercent) {
  if (!m_fShown) return;
  nPercent = std::max(0, std::min(100, nPercent));
  if (nPercent == m_nLast) return;
  m_nLast = nPercent;
  // Rounds down: 50 fills 20 places, 99 fills 39.
  const int nFilled = nPercent * kWidth / 100;
  std::string strPercent = std::to_string(nPercent);
  strPercent.insert(0, 3 - strPercent.size(), ' ');
  m_Err << "\r[" << std::string(nFilled, '#') << std::string(kWidth - nFilled, ' ') << "] "
        << strPercent << "%" << std::flush;
  m_fDrawn = true;
}

void CProgressBar::ShowSeconds(const std::string& strText, unsigned nSeconds, unsigned nLimit) {
  if (!m_fShown || nSeconds == m_nLastSeconds) return;
  m_nLastSeconds = nSeconds;
  m_Err << "\r" << strText << ": " << nSeconds << " s of " << nLimit << " s" << std::flush;
  m_fDrawn = true;
}

void CProgressBar::End() {
  if (!m_fDrawn) return;
  m_Err << "\n" << std::flush;
  m_fDrawn = false;
}

}  // namespace zevotool
