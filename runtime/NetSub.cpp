/*
 * Supplies the shared, non-abstract part of both transport interfaces: the version numbers, the
 * handling of the four data words and the placeholder slots. The two classes are unrelated by
 * inheritance, so each repeats the same code for its own words.
 */
#include <zevo/runtime/NetSub.h>

#include <cstring>

namespace ZEVOSDK {

// INetSub

unsigned char INetSub::GetInterfaceMajorVersion() { return NETSUB_INTERFACE_MAJOR_VERSION; }

unsigned char INetSub::GetInterfaceMinorVersion() { return NETSUB_INTERFACE_MINOR_VERSION; }

INetSub::INetSub() : m_dwData{} {}

// Copies the data words only; the table pointer comes from the class being constructed, not from
// src.
INetSub::INetSub(const INetSub& src) { std::memcpy(m_dwData, src.m_dwData, sizeof(m_dwData)); }

INetSub& INetSub::operator=(const INetSub& src) {
  // Self-assignment makes source and destination the same memory, which memmove allows and memcpy
  // does not.
  std::memmove(m_dwData, src.m_dwData, sizeof(m_dwData));
  return *this;
}

INetSub::~INetSub() = default;

// A virtual function that is not pure needs a definition, because the table refers to it.
BOOL INetSub::Reserved6(void*) { return FALSE; }
BOOL INetSub::Reserved11(void*) { return FALSE; }
BOOL INetSub::Reserved13(void*) { return FALSE; }
BOOL INetSub::Reserved14(void*) { return FALSE; }

// INetSubProbeEx

unsigned char INetSubProbeEx::GetInterfaceMajorVersion() { return NETSUB_INTERFACE_MAJOR_VERSION; }

unsigned char INetSubProbeEx::GetInterfaceMinorVersion() { return NETSUB_INTERFACE_MINOR_VERSION; }

INetSubProbeEx::INetSubProbeEx() : m_dwData{} {}

INetSubProbeEx::INetSubProbeEx(const INetSubProbeEx& src) {
  std::memcpy(m_dwData, src.m_dwData, sizeof(m_dwData));
}

INetSubProbeEx& INetSubProbeEx::operator=(const INetSubProbeEx& src) {
  std::memmove(m_dwData, src.m_dwData, sizeof(m_dwData));
  return *this;
}

INetSubProbeEx::~INetSubProbeEx() = default;

BOOL INetSubProbeEx::Reserved0(void*) { return FALSE; }
BOOL INetSubProbeEx::Reserved7(void*) { return FALSE; }
BOOL INetSubProbeEx::Reserved9(void*) { return FALSE; }
BOOL INetSubProbeEx::Reserved10(void*) { return FALSE; }
BOOL INetSubProbeEx::Reserved11(void*) { return FALSE; }
BOOL INetSubProbeEx::Reserved12(void*) { return FALSE; }

}  // namespace ZEVOSDK
