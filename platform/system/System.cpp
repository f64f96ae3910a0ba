/*
 * Passes requests to the device through replaceable function members and records them first, so
 * they can be read back whether or not a handler is installed. Links and quits without a handler
 * end in a log line. The identifier is worked out afresh on each call from machineId and a salted
 * hash.
 */
#include "platform/system/System.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <openssl/evp.h>

#include <fstream>

#include "platform/core/Log.h"

namespace lk {

void System::openUrl(std::string_view url) {
  if (url.empty()) return;
  std::string link(url);
  opened_.push_back(link);
  // An opener that returns false is treated like a missing one: the link is logged.
  if (urlOpener && urlOpener(link)) return;
  logInfo("Open link: ", link);
}

void System::quit() {
  quit_ = true;
  if (quitHandler) quitHandler();
  else logInfo("Quit requested");
}

void System::setClipboardText(std::string_view text) {
  clipboard_ = std::string(text);
  if (clipboardWriter) clipboardWriter(clipboard_);
}

std::string System::readMachineId() {
  // systemd's id, or D-Bus's on older systems: random per installation of the system.
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(file);
    std::string id;
    // Reading with >> drops the line's newline, which would otherwise change the hash.
    if (in >> id && !id.empty()) return id;
  }
  return {};
}

std::string System::hashedId(std::string_view id) {
  // The salt keeps our identifier from matching any other program's use of the machine's id.
  static constexpr std::string_view kSalt = "lockdown-install-v1:";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const std::string salted = std::string(kSalt) + std::string(id);
  if (EVP_Digest(salted.data(), salted.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // High half first: the byte 0x3f becomes "3f", and the 32 bytes of SHA-256 become 64 characters.
  for (unsigned int i = 0; i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

std::string System::deviceUniqueIdentifier() const {
  const std::string id = machineId ? machineId() : std::string();
  // An empty id is not hashed, or all devices without one would share an identifier.
  return id.empty() ? std::string() : hashedId(id);
}

bool System::anyInterfaceUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next)
    up = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
  freeifaddrs(list);
  return up;
}

bool System::internetReachable() const { return reachability && reachability(); }

std::string System::versionText() { return "1.0.0"; }

}  // namespace lk
