/*
 * Gathers facts about the kernel, the distribution, the user and the processes from the platform
 * layer and puts them in the wording that peers and the application expect. The system record is
 * built once and then shared read-only, while the application identifier stays changeable behind a
 * mutex. Failures are treated function by function: some turn a platform error into an empty text
 * or a boolean, others let AppelerPlateforme raise it. The management instrumentation functions
 * ask the system nothing and answer fixed codes after resetting their outputs.
 */
#include "framework/systeme/InformationsSysteme.h"

#include <mutex>
#include <optional>

#include "framework/base/Comparaisons.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

// The most characters of the distribution's name kept in the record.
constexpr size_t kLongueurMaxServicePack = 128;

// Identifiers of 128 characters or more are refused; the shortened form
// keeps both ends.
constexpr size_t kLongueurMaxAppUserModelID = 128;
// 63 + 64 = 127 characters, one below the refused length, so a shortened identifier passes the
// length test if it is set again.
constexpr size_t kDebutAppUserModelIDRaccourci = 63;
constexpr size_t kFinAppUserModelIDRaccourci = 64;

// The programs' folders of this system with the identifiers of the known
// folders they stand for.
struct TDossierProgrammesConnu {
  const char16_t* Chemin;
  const char16_t* Identifiant;
};
// Paths stand here without a final slash, because the lookup expects the slash right after the
// folder's last character.
constexpr TDossierProgrammesConnu kDossiersProgrammesConnus[] = {
    {u"/opt", u"{6D809377-6AF0-444B-8957-A3773F02200E}"},  // the 64-bit programs
};

struct TArchitectureProcesseur {
  const char* Machine;
  uint32_t Code;
};
// The kernel's machine names under the processor architecture codes peers read.
constexpr TArchitectureProcesseur kArchitecturesProcesseur[] = {
    {"i386", 0}, {"i486", 0}, {"i586", 0}, {"i686", 0}, {"ia64", 6}, {"x86_64", 9}, {"aarch64", 12}, {"armv7l", 5},
};
// Outside the codes of the table; a machine name not found there ends up as the text "0000ffff".
constexpr uint32_t kArchitectureProcesseurInconnue = 0xFFFF;

// Only three codes have a name here. The others in the table come out as digits: armv7l, code 5,
// gives "00000005".
String NomArchitectureProcesseur(uint32_t ACode) {
  switch (ACode) {
    case 0:
      return u"PROCESSOR_ARCHITECTURE_INTEL";
    case 6:
      return u"PROCESSOR_ARCHITECTURE_IA64";
    case 9:
      return u"PROCESSOR_ARCHITECTURE_AMD64";
    default:
      return Format(u"%.8x", ACode);
  }
}

// The leading "n.n.n" of a kernel release ("6.1.0-18-amd64" gives "6.1.0").
String NumerosVersionNoyau(StringView AVersion) {
  // The first loop stops at the first character that is neither digit nor dot; the second takes
  // back dots left at the end, so "6.1.x" gives "6.1". A release that starts with a letter gives
  // an empty text.
  size_t fin = 0;
  while (fin < AVersion.size() && ((AVersion[fin] >= u'0' && AVersion[fin] <= u'9') || AVersion[fin] == u'.')) ++fin;
  while (fin > 0 && AVersion[fin - 1] == u'.') --fin;
  return String(AVersion.substr(0, fin));
}

struct TAppUserModelIDProcessus {
  std::mutex Verrou;
  String Identifiant;
};

// The static local is built on the first call, so it is ready even for a caller that runs during
// static initialisation.
TAppUserModelIDProcessus& AppUserModelIDProcessus() {
  static TAppUserModelIDProcessus identifiant;
  return identifiant;
}

}  // namespace

TypeInfoOS InfosOSDepuis(StringView AVersionNoyau, StringView AMachine, StringView ANomDistribution) {
  TypeInfoOS infos;
  infos.Version = NumerosVersionNoyau(AVersionNoyau);
  infos.ServicePack = String(ANomDistribution.substr(0, kLongueurMaxServicePack));
  infos.ProductType = u"VER_NT_WORKSTATION";
  uint32_t code = kArchitectureProcesseurInconnue;
  for (const TArchitectureProcesseur& architecture : kArchitecturesProcesseur) {
    // No early exit is needed: the machine names in the table are distinct, so at most one row
    // matches.
    if (AMachine == Utf8VersString(architecture.Machine)) code = architecture.Code;
  }
  infos.ProcesseurArchitecture = NomArchitectureProcesseur(code);
  infos.InformationsComplementaires = RestrictionsApiWindows().InformationsComplementairesUserAgent;
  return infos;
}

const TypeInfoOS& InfosOS() {
  // The initialisation runs once, even with several threads calling. A platform failure caught
  // inside counts as a result, so the empty record then stays for the life of the process; an
  // exception of another type would leave the static unset and the next call would try again.
  static const TypeInfoOS infos = [] {
    try {
      const platform::TInfosNoyau noyau = platform::InfosNoyau();
      const std::optional<std::string> distribution = platform::ChampOsRelease("PRETTY_NAME");
      // A distribution without PRETTY_NAME only empties ServicePack; the kernel's fields are still
      // filled.
      return InfosOSDepuis(Utf8VersString(noyau.Version), Utf8VersString(noyau.Machine),
                           distribution ? Utf8VersString(*distribution) : String());
    } catch (const platform::ErreurPlateforme&) {
      return TypeInfoOS();  // the kernel could not be asked: the record stays empty
    }
  }();
  return infos;
}

String DescriptionOS() {
  const TypeInfoOS& infos = InfosOS();
  String description = u"Version=" + infos.Version + u";ServicePack=" + infos.ServicePack + u";Type=" +
                       infos.ProductType + u";ArchitectureProcesseur=" + infos.ProcesseurArchitecture;
  if (!infos.InformationsComplementaires.empty())
    description += u";RestrictionsApiWindows=" + infos.InformationsComplementaires;
  return description;
}

String AppUserModelIDCourant() {
  TAppUserModelIDProcessus& processus = AppUserModelIDProcessus();
  const std::lock_guard verrou(processus.Verrou);
  return processus.Identifiant;
}

String AppUserModelIDDepuisChemin() {
  return AppUserModelIDDepuisChemin(Utf8VersString(AppelerPlateforme([] { return platform::CheminExecutable(); })));
}

String AppUserModelIDDepuisChemin(StringView AChemin) {
  for (const TDossierProgrammesConnu& dossier : kDossiersProgrammesConnus) {
    const StringView chemin(dossier.Chemin);
    // The size test comes first because it makes reading the character after the prefix valid.
    // That character must be a slash: "/opt/ql/app" becomes the identifier followed by "/ql/app",
    // while "/opt" alone and "/optique/app" are left as they are.
    if (AChemin.size() > chemin.size() && AChemin[chemin.size()] == u'/' &&
        MemeTexte(AChemin.substr(0, chemin.size()), chemin)) {
      return String(dossier.Identifiant) + String(AChemin.substr(chemin.size()));
    }
  }
  return String(AChemin);
}

void DefinirAppUserModelID(StringView AIdentifiant) {
  String identifiant(AIdentifiant);
  // With 200 characters, positions 0 to 62 and 136 to 199 are kept, 127 in all. The shortening is
  // done before the lock is taken, which then covers only the move.
  if (identifiant.size() >= kLongueurMaxAppUserModelID) {
    identifiant = identifiant.substr(0, kDebutAppUserModelIDRaccourci) +
                  identifiant.substr(identifiant.size() - kFinAppUserModelIDRaccourci);
  }
  TAppUserModelIDProcessus& processus = AppUserModelIDProcessus();
  const std::lock_guard verrou(processus.Verrou);
  processus.Identifiant = std::move(identifiant);
}

String NomUtilisateur() {
  String connexion;
  try {
    connexion = Utf8VersString(platform::NomConnexion());
  } catch (const platform::ErreurPlateforme&) {
    return String();
  }
  // The host name has its own try block, so that its failure loses only the domain part and not
  // the login name already read.
  try {
    return Utf8VersString(platform::NomHote()) + u"\\" + connexion;
  } catch (const platform::ErreurPlateforme&) {
    return connexion;
  }
}

uint32_t GetIdSessionProcessus() {
  return AppelerPlateforme([] { return platform::NumeroSessionProcessus(); });
}

bool ProcessusActif(uint32_t APid) {
  if (APid == platform::IdentifiantProcessusCourant()) return true;
  try {
    return platform::ProcessusSignalable(APid);
  } catch (const platform::ErreurPlateforme& erreur) {
    // Only "no such process" says no; a process we may not signal exists.
    return erreur.Code() != platform::ERROR_INVALID_PARAMETER;
  }
}

// Compares against the system's list instead of probing the process; an error while listing falls
// through to the same false as a missing number.
bool ProcessusPresent(uint32_t APid) {
  try {
    for (const uint32_t pid : platform::IdentifiantsProcessus()) {
      if (pid == APid) return true;
    }
  } catch (const platform::ErreurPlateforme&) {
  }
  return false;
}

HRESULT ConnecterWmi(StringView, IPtr<IInterface>& AService) {
  AService = nullptr;
  return REGDB_E_CLASSNOTREG;
}

HRESULT WmiObjetSuivant(const IPtr<IInterface>&, IPtr<IInterface>& AObjet) {
  AObjet = nullptr;
  return STG_E_NOMOREFILES;
}

HRESULT WmiPropriete(const IPtr<IInterface>& AObjet, StringView, String& AValeur, int32_t& AType, int32_t& AFlavour) {
  AValeur.clear();
  AType = 0;
  AFlavour = 0;
  return AObjet ? WBEM_E_NOT_FOUND : STG_E_INVALIDPARAMETER;
}

}  // namespace ql
