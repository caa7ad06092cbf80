// Small functions over the system that the application frame and several
// subsystems call: the description of the operating system, the
// application's desktop identity (AppUserModelID), the user name, the login
// session, whether a process still exists, and the management
// instrumentation this system does not have.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

// The operating system, computed once per process: Version, the kernel's
// release numbers ("6.1.0"); ServicePack, the distribution's name
// (os-release's PRETTY_NAME, at most 128 characters); ProductType,
// "VER_NT_WORKSTATION"; ProcesseurArchitecture, the machine's architecture
// under the codes peers know ("PROCESSOR_ARCHITECTURE_AMD64" for x86_64,
// else the code in 8 hexadecimal digits); InformationsComplementaires, the
// restrictions' text. Empty when the kernel cannot be asked.
struct TypeInfoOS {
  String Version;
  String ServicePack;
  String ProductType;
  String ProcesseurArchitecture;
  String InformationsComplementaires;
};

const TypeInfoOS& InfosOS();
// The record of a kernel (AVersionNoyau as uname -r, AMachine as uname -m)
// and a distribution name: what InfosOS computes.
TypeInfoOS InfosOSDepuis(StringView AVersionNoyau, StringView AMachine, StringView ANomDistribution);

// "Version=V;ServicePack=S;Type=T;ArchitectureProcesseur=A", followed by
// ";RestrictionsApiWindows=" and the complementary information when there is
// one.
String DescriptionOS();

// The process's explicit AppUserModelID; empty when none is set.
String AppUserModelIDCourant();
// The AppUserModelID of a program path: a path under the 64-bit programs'
// folder (/opt, case ignored) has that folder replaced by its identifier in
// braces; any other path is used as it is. Without argument: the running
// executable's path.
String AppUserModelIDDepuisChemin();
String AppUserModelIDDepuisChemin(StringView AChemin);
// Sets the process's explicit AppUserModelID. An identifier of 128
// characters or more is refused as too long, and kept as its first 63
// characters followed by its last 64.
void DefinirAppUserModelID(StringView AIdentifiant);

// The user of the process in the domain-qualified form: the host name, "\"
// and the login name; the login name alone when the host name cannot be
// read; empty when neither can.
String NomUtilisateur();

// The login session of the process (the kernel's session number). Raises
// the system-error exception naming "ProcessIdToSessionId" when it cannot be
// read.
uint32_t GetIdSessionProcessus();

// True for the current process and for any process that exists (also one
// of another user); false only when no process has that identifier (0, or a
// number beyond the process numbers, included).
bool ProcessusActif(uint32_t APid);
// True when the list of running processes holds APid; false when it does
// not, or when the list cannot be read.
bool ProcessusPresent(uint32_t APid);

// Result codes of the management instrumentation functions.
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
inline constexpr HRESULT STG_E_NOMOREFILES = static_cast<HRESULT>(0x80030012);
inline constexpr HRESULT STG_E_INVALIDPARAMETER = static_cast<HRESULT>(0x80030057);
inline constexpr HRESULT WBEM_E_NOT_FOUND = static_cast<HRESULT>(0x80041002);

// This system has no management instrumentation service: connecting answers
// REGDB_E_CLASSNOTREG (no locator class) and leaves AService nil.
HRESULT ConnecterWmi(StringView ANamespace, IPtr<IInterface>& AService);
// The next object of an enumeration: STG_E_NOMOREFILES, no enumeration
// ever giving one.
HRESULT WmiObjetSuivant(const IPtr<IInterface>& AEnumeration, IPtr<IInterface>& AObjet);
// A property of an object, as text with its type and flavour:
// STG_E_INVALIDPARAMETER without an object, else WBEM_E_NOT_FOUND.
HRESULT WmiPropriete(const IPtr<IInterface>& AObjet, StringView ANom, String& AValeur, int32_t& AType,
                     int32_t& AFlavour);

}  // namespace ql
