// Net-SNMP's agent, snmpd, as a real SNMP v1 peer for interop tests.
//
// The peer runs snmpd in the foreground (-f, log on standard output -Lo)
// with a configuration of its own in a temporary directory and nothing
// else: no system configuration (-C), no MIB modules but the "override"
// objects and the community table (-I override,vacm_conf). Each object the
// test gives becomes an `override` line (`override -rw` when writable), the
// community is an rwcommunity limited to 127.0.0.0/8.
//
// Addresses: snmpd listens on udp:127.161.X.1:161, X chosen from the test's
// process id and moved on while the address is taken, so that tests running
// in parallel each have an agent of their own and never meet the virtual
// card fleets (127.0.N.0/24). Port 161 needs root: Unavailable() tells why a
// test cannot run (not root, snmpd not installed), for GTEST_SKIP.
//
// snmpd has no IpAddress type for override lines, so IpAddress objects are
// served as OCTET STRINGs of four octets.
//
// The agent is killed (SIGKILL) with the peer, and with the test process
// (parent-death signal) if the test dies first. Start waits for snmpd's start-up line on
// its output, bounded by a deadline; it never sleeps.
#ifndef ZEVO_TESTS_SNMPDPEER_H
#define ZEVO_TESTS_SNMPDPEER_H

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <zevo/ZevoTypes.h>
#include "TestBytes.h"

namespace snmptest {

using zevotest::Bytes;

// One object the agent serves.
struct SnmpdObject {
  Bytes oid;       // identifier as BER content octets
  BYTE bType;      // 0x02 INTEGER, 0x04 OCTET STRING, 0x06 OBJECT IDENTIFIER
  Bytes value;     // content octets as the agent sends them (INTEGERs minimal)
  bool fWritable;  // served with override -rw
};

// Dotted text of an identifier's content octets (X.690 8.19); empty when the
// octets end inside a sub-identifier.
inline std::string OidText(const Bytes& oid) {
  if (oid.empty()) return "";
  std::string out = std::to_string(oid[0] / 40) + "." + std::to_string(oid[0] % 40);
  unsigned long v = 0;
  bool fOpen = false;
  for (size_t i = 1; i < oid.size(); ++i) {
    v = v << 7 | (oid[i] & 0x7F);
    fOpen = (oid[i] & 0x80) != 0;
    if (!fOpen) {
      out += "." + std::to_string(v);
      v = 0;
    }
  }
  return fOpen ? "" : out;
}

// The sub-identifiers of an identifier's content octets, for ordering
// objects as an agent orders them.
inline std::vector<unsigned long> OidArcs(const Bytes& oid) {
  std::vector<unsigned long> out;
  std::stringstream ss(OidText(oid));
  std::string part;
  while (std::getline(ss, part, '.')) out.push_back(std::stoul(part));
  return out;
}

// Content octets of a dotted identifier ("1.3.6.1.2.1.1.6.0").
inline Bytes OidOctets(const std::string& text) {
  std::vector<unsigned long> arcs;
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, '.')) {
    if (!part.empty()) arcs.push_back(std::strtoul(part.c_str(), nullptr, 10));
  }
  Bytes out;
  if (arcs.size() < 2) return out;
  out.push_back(static_cast<BYTE>(arcs[0] * 40 + arcs[1]));
  for (size_t i = 2; i < arcs.size(); ++i) {
    Bytes groups;
    unsigned long v = arcs[i];
    do {
      groups.insert(groups.begin(), static_cast<BYTE>((v & 0x7F) | (groups.empty() ? 0 : 0x80)));
      v >>= 7;
    } while (v);
    out.insert(out.end(), groups.begin(), groups.end());
  }
  return out;
}

// Minimal two's-complement content octets of an INTEGER (X.690 8.3).
inline Bytes IntOctets(long n) {
  Bytes out;
  for (int i = 7; i >= 0; --i)
    out.push_back(static_cast<BYTE>(static_cast<unsigned long>(n) >> (8 * i)));
  while (out.size() > 1 &&
         ((out[0] == 0x00 && !(out[1] & 0x80)) || (out[0] == 0xFF && (out[1] & 0x80)))) {
    out.erase(out.begin());
  }
  return out;
}

// The value of INTEGER content octets (1 to 8 of them).
inline long IntValue(const Bytes& b) {
  if (b.empty()) return 0;
  long v = (b[0] & 0x80) ? -1 : 0;
  for (BYTE o : b) v = static_cast<long>(static_cast<unsigned long>(v) << 8 | o);
  return v;
}

// A directory of this test process for Net-SNMP's tools: their state
// (SNMP_PERSISTENT_DIR) and configuration path (SNMPCONFPATH) point here, so
// that the tools neither read the machine's configuration nor write the
// machine's /var/lib/snmp, and the captured messages go here too. Removed
// when the process ends.
inline const std::string& NetSnmpToolDir() {
  static const struct Dir {
    std::string path;
    Dir() {
      char tmpl[] = "/tmp/zevo-netsnmp-XXXXXX";
      if (mkdtemp(tmpl)) path = tmpl;
    }
    ~Dir() {
      std::error_code ec;
      if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
  } dir;
  return dir.path;
}

// Time-out and retries of a tool's request, generous so that a loaded
// machine does not turn a slow answer into a failure; a caller that expects
// no answer gives its own shorter -t/-r in its options (later options win).
constexpr const char* kNetSnmpTiming = "-t 5 -r 2";

// Runs one of Net-SNMP's tools (snmpget, snmpwalk, snmpset) as an SNMPv1
// client: `tool -v1 -c community options address objects`, the agent on
// loopback only. Standard output goes to *pOut, trailing blanks and newlines
// removed; standard error (errors such as noSuchName, and whatever notes the
// tool makes about its own files) to *pErr when given. The two are never
// mixed, so that a note cannot become part of a value. True when the tool
// succeeds and prints something.
inline bool NetSnmp(const std::string& tool, const std::string& community,
                    const std::string& address, const std::string& options,
                    const std::string& objects, std::string* pOut, std::string* pErr = nullptr) {
  pOut->clear();
  if (pErr) pErr->clear();
  if (address.compare(0, 4, "127.") != 0) return false;
  const std::string& dir = NetSnmpToolDir();
  if (dir.empty()) return false;
  static int nRun = 0;
  const std::string errPath = dir + "/stderr-" + std::to_string(++nRun);
  const std::string cmd = "MIBS= SNMPCONFPATH='" + dir + "' SNMP_PERSISTENT_DIR='" + dir +
                          "' " + tool + " -v1 -c '" + community + "' " + kNetSnmpTiming + " " +
                          options + " " + address + " " + objects + " 2>'" + errPath + "'";
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return false;
  char buf[512];
  while (std::fgets(buf, sizeof buf, f)) *pOut += buf;
  int rc = pclose(f);
  while (!pOut->empty() && (pOut->back() == '\n' || pOut->back() == ' ')) pOut->pop_back();
  if (pErr) {
    std::ifstream e(errPath);
    std::stringstream ss;
    ss << e.rdbuf();
    *pErr = ss.str();
  }
  std::error_code ec;
  std::filesystem::remove(errPath, ec);
  return rc == 0 && !pOut->empty();
}

class SnmpdPeer {
 public:
  static constexpr WORD kPort = 161;

  // Why the agent cannot run here, or empty when it can.
  static std::string Unavailable() {
    if (geteuid() != 0) return "snmpd needs root to listen on port 161; not root, skipped";
    if (SnmpdPath().empty()) return "snmpd is not installed (scripts/deps.sh test installs it)";
    return "";
  }

  explicit SnmpdPeer(std::vector<SnmpdObject> objects, std::string community = "quill")
      : m_objects(std::move(objects)), m_strCommunity(std::move(community)) {}
  ~SnmpdPeer() {
    Stop();
    if (!m_strDir.empty()) {
      std::error_code ec;  // a directory left behind in /tmp harms nothing
      std::filesystem::remove_all(m_strDir, ec);
    }
  }
  SnmpdPeer(const SnmpdPeer&) = delete;
  SnmpdPeer& operator=(const SnmpdPeer&) = delete;

  // Starts snmpd on a free address; false with a message (and snmpd's own
  // output) when it does not come up.
  bool Start(std::string* pError) {
    char tmpl[] = "/tmp/zevo-snmpd-XXXXXX";
    if (!mkdtemp(tmpl)) return Fail(pError, std::string("mkdtemp: ") + std::strerror(errno));
    m_strDir = tmpl;
    for (int attempt = 0; attempt < 64; ++attempt) {
      int x = static_cast<int>((getpid() + attempt) % 254) + 1;
      std::string addr = "127.161." + std::to_string(x) + ".1";
      if (!IsFree(addr)) continue;
      if (!WriteConfig(addr, pError)) return false;
      bool fTaken = false;
      if (Spawn(&fTaken, pError)) {
        m_strAddress = addr;
        return true;
      }
      if (!fTaken) return false;
    }
    return Fail(pError, "no free address 127.161.X.1:161 for snmpd");
  }

  // Starts snmpd on the one loopback address given, such as a virtual
  // card's own, so that the card answers LANX and SNMP from one address.
  // False with a message when the address lies outside 127.0.0.0/8, is
  // taken, or snmpd does not come up.
  bool StartAt(const std::string& addr, std::string* pError) {
    if (addr.compare(0, 4, "127.") != 0) return Fail(pError, "not a loopback address: " + addr);
    char tmpl[] = "/tmp/zevo-snmpd-XXXXXX";
    if (!mkdtemp(tmpl)) return Fail(pError, std::string("mkdtemp: ") + std::strerror(errno));
    m_strDir = tmpl;
    if (!IsFree(addr)) return Fail(pError, addr + ":161 is taken");
    bool fTaken = false;
    if (!WriteConfig(addr, pError) || !Spawn(&fTaken, pError)) return false;
    m_strAddress = addr;
    return true;
  }

  // Ends the agent with SIGKILL: it keeps nothing worth a clean shut-down
  // (its state directory goes with the peer), and unlike SIGTERM nothing the
  // agent is doing at that moment can hold the kill up, so that the waits
  // below always end.
  void Stop() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      int status = 0;
      waitpid(m_pid, &status, 0);
      m_pid = -1;
    }
    if (m_reader.joinable()) m_reader.join();
  }

  const std::string& Address() const { return m_strAddress; }
  const std::string& Community() const { return m_strCommunity; }
  const std::vector<SnmpdObject>& Objects() const { return m_objects; }
  std::string Log() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strLog;
  }

  // Net-SNMP's own snmpget of one object: the value as it prints it with
  // -Oqvnx (numbers in decimal, identifiers dotted, octet strings as quoted
  // hex). False when snmpget fails or prints nothing; *pValue then holds
  // what it printed and its messages, for the test's failure message.
  bool Snmpget(const Bytes& oid, std::string* pValue) const {
    std::string err;
    if (NetSnmp("snmpget", m_strCommunity, m_strAddress, "-Oqvnx", OidText(oid), pValue, &err))
      return true;
    *pValue += (pValue->empty() ? "" : "\n") + err;
    return false;
  }

  // The octets of a value snmpget printed as quoted hex ("66 72 65 64 ").
  static Bytes HexValue(const std::string& printed) { return zevotest::Hex(printed); }

 private:
  static std::string SnmpdPath() {
    for (const char* p : {"/usr/sbin/snmpd", "/usr/local/sbin/snmpd"}) {
      if (access(p, X_OK) == 0) return p;
    }
    return "";
  }

  static bool Fail(std::string* pError, const std::string& msg) {
    if (pError) *pError = msg;
    return false;
  }

  static bool IsFree(const std::string& addr) {
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_port = htons(kPort);
    inet_pton(AF_INET, addr.c_str(), &sa.sin_addr);
    bool ok = bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    close(s);
    return ok;
  }

  // The override line's type and value of an object.
  static std::string OverrideValue(const SnmpdObject& o) {
    switch (o.bType) {
      case 0x02:
        return "integer " + std::to_string(IntValue(o.value));
      case 0x06:
        return "object_id ." + OidText(o.value);
      default: {
        if (o.value.empty()) return "octet_str \"\"";
        std::string hex = "0x";
        static const char kDigits[] = "0123456789abcdef";
        for (BYTE b : o.value) {
          hex += kDigits[b >> 4];
          hex += kDigits[b & 0x0F];
        }
        return "octet_str " + hex;
      }
    }
  }

  bool WriteConfig(const std::string& addr, std::string* pError) {
    m_strConfig = m_strDir + "/snmpd.conf";
    std::ofstream f(m_strConfig);
    f << "[snmp] persistentDir " << m_strDir << "/persist\n"
      << "agentaddress udp:" << addr << ":" << kPort << "\n"
      << "rwcommunity " << m_strCommunity << " 127.0.0.0/8\n"
      << "dontLogTCPWrappersConnects yes\n";
    for (const SnmpdObject& o : m_objects) {
      f << "override " << (o.fWritable ? "-rw " : "") << "." << OidText(o.oid) << " "
        << OverrideValue(o) << "\n";
    }
    f.close();
    if (!f) return Fail(pError, "cannot write " + m_strConfig);
    return true;
  }

  // Runs snmpd and waits for its start-up line. *pfTaken: it exited because
  // the address was taken meanwhile (try another).
  bool Spawn(bool* pfTaken, std::string* pError) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_strLog.clear();
      m_fEnded = false;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return Fail(pError, "pipe failed");
    const std::string path = SnmpdPath();
    std::vector<std::string> args = {path, "-f",       "-Lo", "-C", "-I", "override,vacm_conf",
                                     "-c", m_strConfig};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    std::string envMibs = "MIBS=", envDir = "SNMP_PERSISTENT_DIR=" + m_strDir + "/persist";
    char* envp[] = {&envMibs[0], &envDir[0], nullptr};
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      return Fail(pError, "fork failed");
    }
    if (pid == 0) {
      // Only async-signal-safe calls between fork and exec.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      dup2(fds[1], 1);
      dup2(fds[1], 2);
      execve(argv[0], argv.data(), envp);
      _exit(127);
    }
    close(fds[1]);
    m_pid = pid;
    const int rd = fds[0];
    m_reader = std::thread([this, rd] {
      char buf[512];
      ssize_t n;
      while ((n = read(rd, buf, sizeof buf)) > 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strLog.append(buf, static_cast<size_t>(n));
        m_cv.notify_all();
      }
      close(rd);
      std::lock_guard<std::mutex> lock(m_mutex);
      m_fEnded = true;
      m_cv.notify_all();
    });
    bool fUp;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_cv.wait_for(lock, std::chrono::seconds(15), [this] {
        return m_fEnded || m_strLog.find("NET-SNMP version") != std::string::npos;
      });
      fUp = !m_fEnded && m_strLog.find("NET-SNMP version") != std::string::npos;
    }
    if (fUp) return true;
    std::string log = Log();
    Stop();
    *pfTaken = log.find("Error opening specified endpoint") != std::string::npos;
    return Fail(pError, "snmpd did not start:\n" + log);
  }

  std::vector<SnmpdObject> m_objects;
  std::string m_strCommunity;
  std::string m_strDir;
  std::string m_strConfig;
  std::string m_strAddress;
  pid_t m_pid = -1;
  std::thread m_reader;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::string m_strLog;
  bool m_fEnded = false;
};

}  // namespace snmptest

#endif  // ZEVO_TESTS_SNMPDPEER_H
