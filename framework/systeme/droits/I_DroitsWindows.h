// Who may use an object the system shares with other processes (a pipe's
// socket, a lock file, a settings file...), as this system grants it: the
// service's account owns it, the service's group may be given some access,
// other users never any, whatever a security descriptor would open on
// another system. The platform layers apply it when they make the object.
#pragma once

#include <cstdint>

#include "framework/objets/Interface.h"

namespace ql {

// An account or group that holds an object.
enum class TypeTitulaireDroits : uint8_t {
  tdCompteService,         // the service's account (the process's user)
  tdGroupeCompteService,   // that account's own group, given no access
  tdGroupeService,         // the service's group
};

struct TypeDescripteurSecurite {
  TypeTitulaireDroits Proprietaire = TypeTitulaireDroits::tdCompteService;
  TypeTitulaireDroits Groupe = TypeTitulaireDroits::tdGroupeCompteService;
  // Permission bits of the owner and the group (0770 at most): others never
  // get any.
  uint32_t Mode = 0600;

  friend bool operator==(const TypeDescripteurSecurite&, const TypeDescripteurSecurite&) = default;
};

struct TypeAttributsSecurite {
  const TypeDescripteurSecurite* Descripteur = nullptr;
  // The object's handle passes to the child processes.
  bool HeriterHandle = false;
};

struct IDroitsWindows : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9BAC2093-84CC-42D6-861C-0E9B8FE9867B}");

  // Valid while the object lives; its descriptor is GetDescripteurSecurite.
  virtual const TypeAttributsSecurite& GetAttributsSecurite() = 0;
  virtual const TypeDescripteurSecurite& GetDescripteurSecurite() = 0;
};

}  // namespace ql
