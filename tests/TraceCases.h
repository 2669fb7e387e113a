// Trace fixtures with the trace running for the whole test on the default
// configuration (the header left empty, so a line reads "[] text"), and one
// that runs actions one after the other and checks which lines each of them
// wrote to the log.
#ifndef ZEVO_TESTS_TRACECASES_H
#define ZEVO_TESTS_TRACECASES_H

#include <functional>
#include <string>
#include <vector>

#include <zevo/runtime/Trace.h>
#include "TraceTestConfig.h"

namespace zevotest {

// The default configuration written and the trace started before the test,
// ended after it.
class TraceLogFixture : public TraceFixture {
 protected:
  void SetUp() override {
    TraceFixture::SetUp();
    WriteRegistry(TraceConfig());
    ASSERT_EQ(ZEVO_TqInit("default", 0, 0, 0), 1);
  }
  void TearDown() override {
    ZEVO_TqTerm();
    TraceFixture::TearDown();
  }
};

class TraceCaseFixture : public TraceLogFixture {
 protected:
  struct Case {
    const char* pszName;
    std::function<void()> action;
    std::vector<std::string> lines;  // exactly what the action writes, without newlines
  };

  void Expect(const std::vector<Case>& cases) {
    size_t nSeen = ReadLog().size();
    for (const Case& c : cases) {
      c.action();
      std::string log = ReadLog();
      std::string expected;
      for (const std::string& line : c.lines) expected += "[] " + line + "\r\n";
      EXPECT_EQ(log.substr(nSeen), expected) << c.pszName;
      nSeen = log.size();
    }
  }

  // As Expect, but the lines need only appear in this order among what the
  // action writes (for actions that also write entry lines and dumps).
  void ExpectInOrder(const std::vector<Case>& cases) {
    size_t nSeen = ReadLog().size();
    for (const Case& c : cases) {
      c.action();
      std::string log = ReadLog();
      std::string written = log.substr(nSeen);
      size_t nPos = 0;
      for (const std::string& line : c.lines) {
        size_t nFound = written.find("[] " + line + "\r\n", nPos);
        EXPECT_NE(nFound, std::string::npos) << c.pszName << ": " << line << "\n" << written;
        if (nFound == std::string::npos) break;
        nPos = nFound + line.size();
      }
      nSeen = log.size();
    }
  }
};

}  // namespace zevotest

#endif  // ZEVO_TESTS_TRACECASES_H
