/*
 * Classifies the name a user typed for a card and tests reported cards against it. Parse picks the
 * kind and stores the normalised MAC digits or the IPv4 octets; Matches and GetMACOctets work from
 * that stored kind, so Parse has to succeed before they mean anything.
 */
#include "CardName.h"

#include <cctype>

#include <zevo/util/IPv4Address.h>

namespace zevotool {

std::string CCardName::MACDigits(const std::string& s) {
  std::string digits;
  char cSep = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (std::isxdigit(static_cast<unsigned char>(c))) {
      digits.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
      continue;
    }
    // A separator after every pair, always the same one.
    if ((c != ':' && c != '-') || (cSep != 0 && c != cSep) || digits.size() % 2 != 0 ||
        digits.empty() || i + 1 == s.size()) {
      return std::string();
    }
    cSep = c;
  }
  if (digits.size() != 12) return std::string();
  if (cSep != 0 && s.size() != 17) return std::string();
  return digits;
}

bool CCardName::Parse(const std::string& strCard, std::string* pError) {
  if (strCard.empty()) {
    *pError = "CARD is empty: name a card by MAC address, IP address or interface name";
    return false;
  }
  m_strText = strCard;
  // The order matters: twelve hexadecimal digits are taken as a MAC address even if some card has
  // that text as its interface name.
  m_strMAC = MACDigits(strCard);
  if (!m_strMAC.empty()) {
    m_eKind = MAC;
  } else if (ZEVOSDK::CIPv4Address::Parse(strCard.c_str(), m_bAddress)) {
    m_eKind = IP;
  } else {
    m_eKind = NICNAME;
  }
  return true;
}

bool CCardName::GetMACOctets(BYTE* pbMAC) const {
  if (m_eKind != MAC) return false;
  for (size_t i = 0; i < 6; ++i) {
    // For "0000481A2B3C", i = 2 takes "48" and stores 0x48.
    pbMAC[i] = static_cast<BYTE>(std::stoul(m_strMAC.substr(2 * i, 2), nullptr, 16));
  }
  return true;
}

bool CCardName::Matches(const CCardSummary& card) const {
  switch (m_eKind) {
    case MAC:
      return card.m_strMAC == m_strMAC;
    case IP: {
      // Both addresses are compared as numbers; a card without an IPv4 address never matches an IP
      // name.
      BYTE bAddress[4];
      return card.m_fHasIP && ZEVOSDK::CIPv4Address::Parse(card.m_strIP.c_str(), bAddress) &&
             ZEVOSDK::CIPv4Address::ToDword(bAddress) == ZEVOSDK::CIPv4Address::ToDword(m_bAddress);
    }
    case NICNAME:
      return card.m_strNICName == m_strText;
  }
  return false;
}

}  // namespace zevotool
