/*
 * Converts security descriptor text (SDDL) to a TDescripteurSddl and back, and translates between
 * SIDs and account names. LireSddl walks the text once through TLecteurSddl, whose reading methods
 * consume the front of what remains; text that does not fit ends in the exception of
 * LeverSddlRefuse. EcrireSddl uses the same alias tables in the other direction, so a change to a
 * table affects both. Local users and groups are carried as SIDs under S-1-22-1 and S-1-22-2,
 * resolved through the system's passwd and group databases.
 */
#include "platform/reseau/Sddl.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <charconv>

#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/AdresseSocket.h"

namespace ql::platform {

namespace {

// One row serves three lookups: alias to SID when reading, SID to alias when writing, and SID to
// account name in NomCompteSid.
struct TAliasSid {
  const char* Alias;
  const char* Sid;
  const char* Compte;  // "<domain>\<name>", or the name alone; null: no name of ours
};

// The reader tries the rows in order by prefix. This works because the aliases are distinct and
// two letters long; a longer one that begins with an existing alias would have to come before it.
constexpr TAliasSid kAliasSid[] = {
    {"WD", "S-1-1-0", "Tout le monde"},
    {"CO", "S-1-3-0", "CREATEUR PROPRIETAIRE"},
    {"CG", "S-1-3-1", "GROUPE CREATEUR"},
    {"NU", "S-1-5-2", "AUTORITE NT\\RESEAU"},
    {"IU", "S-1-5-4", "AUTORITE NT\\INTERACTIF"},
    {"SU", "S-1-5-6", "AUTORITE NT\\SERVICE"},
    {"AN", "S-1-5-7", "AUTORITE NT\\ANONYMOUS LOGON"},
    {"AU", "S-1-5-11", "AUTORITE NT\\Utilisateurs authentifiés"},
    {"RC", "S-1-5-12", "AUTORITE NT\\RESTRICTED"},
    {"SY", "S-1-5-18", "AUTORITE NT\\Système"},
    {"LS", "S-1-5-19", "AUTORITE NT\\SERVICE LOCAL"},
    {"NS", "S-1-5-20", "AUTORITE NT\\SERVICE RÉSEAU"},
    {"BA", "S-1-5-32-544", "BUILTIN\\Administrateurs"},
    {"BU", "S-1-5-32-545", "BUILTIN\\Utilisateurs"},
    {"BG", "S-1-5-32-546", "BUILTIN\\Invités"},
    {"PU", "S-1-5-32-547", "BUILTIN\\Utilisateurs avec pouvoir"},
    {"AO", "S-1-5-32-548", nullptr},
    {"SO", "S-1-5-32-549", nullptr},
    {"PO", "S-1-5-32-550", nullptr},
    {"BO", "S-1-5-32-551", nullptr},
    {"RE", "S-1-5-32-552", nullptr},
    {"RU", "S-1-5-32-554", nullptr},
    {"RD", "S-1-5-32-555", "BUILTIN\\Utilisateurs du Bureau à distance"},
    {"NO", "S-1-5-32-556", nullptr},
};

struct TAliasDroit {
  const char* Alias;
  uint32_t Masque;
};

// The generic rights first: a mask made of them only is written with them.
constexpr TAliasDroit kAliasDroits[] = {
    {"GA", kDroitGenericAll},  {"GR", kDroitGenericRead}, {"GW", kDroitGenericWrite},
    {"GX", kDroitGenericExecute}, {"FA", 0x001F01FF},     {"FR", 0x00120089},
    {"FW", 0x00120116},        {"FX", 0x001200A0},
};
constexpr uint32_t kDroitsGeneriques = kDroitGenericAll | kDroitGenericRead | kDroitGenericWrite | kDroitGenericExecute;

struct TAliasDrapeau {
  const char* Alias;
  uint8_t Drapeau;
};

// The table's order is the order of writing: an entry read with "CIOI" is written back with
// "OICI".
constexpr TAliasDrapeau kAliasDrapeauxEntree[] = {
    {"OI", kHeritageObjets}, {"CI", kHeritageConteneurs}, {"NP", kSansPropagation},
    {"IO", kHeritageSeul},   {"ID", kHerite},
};

constexpr std::size_t kSousAutoritesMaxSid = 15;
// The authority is a 48-bit number, so 281474976710655 is the largest accepted.
constexpr uint64_t kAutoriteMaxSid = (uint64_t{1} << 48) - 1;

[[noreturn]] void LeverSddlRefuse() {
  throw ErreurPlateforme("ConvertStringSecurityDescriptorToSecurityDescriptor", ERROR_INVALID_PARAMETER);
}

// Reads the text at the front of a SDDL being read, consuming what it takes.
class TLecteurSddl {
 public:
  // Only a view is kept, so the text must outlive the reader.
  explicit TLecteurSddl(std::string_view ATexte) : FReste(ATexte) {}

  bool Fini() const { return FReste.empty(); }
  // On false nothing has been consumed, which lets callers try one alternative after another.
  bool Prendre(std::string_view AJeton) {
    if (!FReste.starts_with(AJeton)) return false;
    FReste.remove_prefix(AJeton.size());
    return true;
  }
  void Exiger(std::string_view AJeton) {
    if (!Prendre(AJeton)) LeverSddlRefuse();
  }
  char Suivant() const { return FReste.empty() ? '\0' : FReste.front(); }

  // A decimal number up to AMax.
  uint64_t Nombre(uint64_t AMax) {
    uint64_t valeur = 0;
    // For an unsigned type from_chars takes no sign and no leading space, and it reports a value
    // beyond 64 bits as an error; AMax then sets the narrower bound.
    const auto [fin, erreur] = std::from_chars(FReste.data(), FReste.data() + FReste.size(), valeur);
    if (erreur != std::errc() || fin == FReste.data() || valeur > AMax) LeverSddlRefuse();
    FReste.remove_prefix(static_cast<std::size_t>(fin - FReste.data()));
    return valeur;
  }

  // "S-1-<authority>-<sub>..." or an alias, as "S-1-..." text.
  std::string Sid() {
    // The SID is rebuilt from its numbers, so leading zeros vanish: "S-1-05-018" becomes
    // "S-1-5-18". That single form is what lets AliasOuSid compare plain text.
    if (Prendre("S-1-")) {
      std::string sid = "S-1-" + std::to_string(Nombre(kAutoriteMaxSid));
      std::size_t sousAutorites = 0;
      while (Prendre("-")) {
        if (++sousAutorites > kSousAutoritesMaxSid) LeverSddlRefuse();
        sid += "-" + std::to_string(Nombre(UINT32_MAX));
      }
      if (sousAutorites == 0) LeverSddlRefuse();
      return sid;
    }
    for (const TAliasSid& alias : kAliasSid) {
      if (Prendre(alias.Alias)) return alias.Sid;
    }
    LeverSddlRefuse();
  }

  // The field is either one hexadecimal mask or a run of aliases, not a mix. "FRFW" gives
  // 0x00120089 | 0x00120116 = 0x0012019F.
  uint32_t Droits() {
    if (Prendre("0x") || Prendre("0X")) {
      uint32_t masque = 0;
      const auto [fin, erreur] = std::from_chars(FReste.data(), FReste.data() + FReste.size(), masque, 16);
      if (erreur != std::errc() || fin == FReste.data()) LeverSddlRefuse();
      FReste.remove_prefix(static_cast<std::size_t>(fin - FReste.data()));
      return masque;
    }
    const uint32_t masque = Aliases(kAliasDroits, &TAliasDroit::Masque);
    // An empty field yields 0 and is refused here, whereas a written "0x0" passes through the
    // branch above; TexteDroits writes an empty mask that way.
    if (masque == 0) LeverSddlRefuse();
    return masque;
  }

  uint8_t DrapeauxEntree() { return static_cast<uint8_t>(Aliases(kAliasDrapeauxEntree, &TAliasDrapeau::Drapeau)); }

  // The union of the values of the aliases read up to the next ";"; an
  // unknown alias is refused.
  template <typename TAlias, typename TValeur, std::size_t N>
  uint32_t Aliases(const TAlias (&ATable)[N], TValeur TAlias::*AValeur) {
    uint32_t valeurs = 0;
    // The ";" is left for the caller to require. If the text ends first, Suivant gives NUL, no
    // alias matches, and the loop ends in a refusal.
    while (Suivant() != ';') {
      const TAlias* trouve = nullptr;
      for (const TAlias& alias : ATable) {
        if (Prendre(alias.Alias)) {
          trouve = &alias;
          break;
        }
      }
      if (!trouve) LeverSddlRefuse();
      valeurs |= trouve->*AValeur;
    }
    return valeurs;
  }

  // Called once "(" is consumed. "(D;OI;GR;;;WD)" is read as a denial, the flag OI, the mask of
  // GR, two empty GUID fields, then S-1-1-0.
  TEntreeSddl Entree() {
    TEntreeSddl entree;
    if (Prendre("D;"))
      entree.Refus = true;
    else
      Exiger("A;");
    entree.Drapeaux = DrapeauxEntree();
    Exiger(";");
    entree.Masque = Droits();
    // Object entries are not part of the model: both GUIDs stay empty.
    Exiger(";;;");
    entree.Sid = Sid();
    Exiger(")");
    return entree;
  }

  // Control flags are taken in whatever order they come, repeats included, and entries follow
  // them. "D:" alone gives a present DACL without entries, distinct from the null DACL of
  // NO_ACCESS_CONTROL.
  void Dacl(TDescripteurSddl& ADescripteur) {
    ADescripteur.AvecDacl = true;
    while (true) {
      if (Prendre("P")) {
        ADescripteur.Protegee = true;
      } else if (Prendre("AI")) {
        ADescripteur.HeritageAuto = true;
      } else if (Prendre("AR")) {
        ADescripteur.HeritageAutoDemande = true;
      } else if (Prendre("NO_ACCESS_CONTROL")) {
        ADescripteur.DaclNulle = true;
      } else {
        break;
      }
    }
    while (Prendre("(")) ADescripteur.Entrees.push_back(Entree());
    if (ADescripteur.DaclNulle && !ADescripteur.Entrees.empty()) LeverSddlRefuse();
  }

 private:
  std::string_view FReste;
};

std::string AliasOuSid(const std::string& ASid) {
  for (const TAliasSid& alias : kAliasSid) {
    if (ASid == alias.Sid) return alias.Alias;
  }
  return ASid;
}

// Generic rights are joined, as in "GRGW". Another mask gets an alias only when it equals one
// exactly; otherwise it is written in hexadecimal, so 0x0012019F becomes "0x12019f" and not
// "FRFW".
std::string TexteDroits(uint32_t AMasque) {
  if (AMasque != 0 && (AMasque & ~kDroitsGeneriques) == 0) {
    std::string texte;
    for (const TAliasDroit& alias : kAliasDroits) {
      if (alias.Masque & kDroitsGeneriques & AMasque) texte += alias.Alias;
    }
    return texte;
  }
  for (const TAliasDroit& alias : kAliasDroits) {
    if (alias.Masque == AMasque) return alias.Alias;
  }
  char hexa[16];
  // A 32-bit mask needs at most 8 hexadecimal digits, so the buffer cannot be too small and the
  // error is not tested.
  const auto [fin, erreur] = std::to_chars(hexa, hexa + sizeof hexa, AMasque, 16);
  return "0x" + std::string(hexa, fin);
}

// APrefixe also picks the database: the user prefix asks for a uid, any other for a gid. The rest
// must be one whole 32-bit number, so "S-1-22-1-1000" is looked up and "S-1-22-1-1000-5" is not.
std::optional<std::string> NomCompteLocal(std::string_view APrefixe, const std::string& ASid) {
  if (!ASid.starts_with(APrefixe)) return std::nullopt;
  const std::string_view reste = std::string_view(ASid).substr(APrefixe.size());
  uint32_t identifiant = 0;
  const auto [fin, erreur] = std::from_chars(reste.data(), reste.data() + reste.size(), identifiant);
  if (erreur != std::errc() || fin != reste.data() + reste.size()) return std::nullopt;
  char tampon[4096];
  std::string nom;
  if (APrefixe == "S-1-22-1-") {
    passwd utilisateur{};
    passwd* trouve = nullptr;
    // A return of 0 with a null result means that no such account exists. The name found points
    // into tampon, hence the copy into nom.
    if (getpwuid_r(identifiant, &utilisateur, tampon, sizeof tampon, &trouve) != 0 || !trouve) return std::nullopt;
    nom = trouve->pw_name;
  } else {
    group groupe{};
    group* trouve = nullptr;
    if (getgrgid_r(identifiant, &groupe, tampon, sizeof tampon, &trouve) != 0 || !trouve) return std::nullopt;
    nom = trouve->gr_name;
  }
  try {
    return NomMachine() + "\\" + nom;
  } catch (const ErreurPlateforme&) {
    return std::nullopt;
  }
}

}  // namespace

// The parts are optional but their order is fixed: owner, group, DACL. Whatever remains after
// them, a "S:" part for instance, refuses the whole text.
TDescripteurSddl LireSddl(std::string_view ATexte) {
  if (ATexte.size() > kLongueurMaxSddl) LeverSddlRefuse();
  TLecteurSddl lecteur(ATexte);
  TDescripteurSddl descripteur;
  if (lecteur.Prendre("O:")) descripteur.Proprietaire = lecteur.Sid();
  if (lecteur.Prendre("G:")) descripteur.Groupe = lecteur.Sid();
  if (lecteur.Prendre("D:")) lecteur.Dacl(descripteur);
  if (!lecteur.Fini()) LeverSddlRefuse();
  return descripteur;
}

// An empty owner or group is left out. Without AvecDacl the text stops before "D:", which keeps an
// absent DACL apart from an empty one.
std::string EcrireSddl(const TDescripteurSddl& ADescripteur) {
  std::string texte;
  if (!ADescripteur.Proprietaire.empty()) texte += "O:" + AliasOuSid(ADescripteur.Proprietaire);
  if (!ADescripteur.Groupe.empty()) texte += "G:" + AliasOuSid(ADescripteur.Groupe);
  if (!ADescripteur.AvecDacl) return texte;
  texte += "D:";
  if (ADescripteur.Protegee) texte += "P";
  if (ADescripteur.HeritageAuto) texte += "AI";
  if (ADescripteur.HeritageAutoDemande) texte += "AR";
  if (ADescripteur.DaclNulle) return texte + "NO_ACCESS_CONTROL";
  for (const TEntreeSddl& entree : ADescripteur.Entrees) {
    texte += entree.Refus ? "(D;" : "(A;";
    for (const TAliasDrapeau& alias : kAliasDrapeauxEntree) {
      if (entree.Drapeaux & alias.Drapeau) texte += alias.Alias;
    }
    texte += ";" + TexteDroits(entree.Masque) + ";;;" + AliasOuSid(entree.Sid) + ")";
  }
  return texte;
}

// Separate prefixes keep uid 1000 ("S-1-22-1-1000") and gid 1000 ("S-1-22-2-1000") from becoming
// the same SID.
std::string SidUtilisateurLocal(uint32_t AUid) { return "S-1-22-1-" + std::to_string(AUid); }
std::string SidGroupeLocal(uint32_t AGid) { return "S-1-22-2-" + std::to_string(AGid); }
std::string SidUtilisateurCourant() { return SidUtilisateurLocal(::geteuid()); }
// For effective uid 1000 this gives "D:(A;;GX;;;S-1-22-1-1000)": a single entry granting generic
// execute, with no owner or group.
std::string SddlEcouteUtilisateurCourant() { return "D:(A;;GX;;;" + SidUtilisateurCourant() + ")"; }

std::optional<std::string> NomCompteSid(const std::string& ASid) {
  for (const TAliasSid& alias : kAliasSid) {
    // A known SID without a name ends the search here; the local databases are not asked.
    if (ASid == alias.Sid) return alias.Compte ? std::optional<std::string>(alias.Compte) : std::nullopt;
  }
  if (std::optional<std::string> compte = NomCompteLocal("S-1-22-1-", ASid)) return compte;
  return NomCompteLocal("S-1-22-2-", ASid);
}

// Finds local accounts only: the names in kAliasSid are not consulted. A domain before the first
// backslash must equal NomMachine() exactly, case included.
std::optional<std::string> SidDeNomCompte(std::string_view ANom) {
  if (ANom.empty() || ANom.size() > kLongueurMaxNomCompte) return std::nullopt;
  if (const size_t barre = ANom.find('\\'); barre != std::string_view::npos) {
    try {
      if (ANom.substr(0, barre) != NomMachine()) return std::nullopt;
    } catch (const ErreurPlateforme&) {
      return std::nullopt;
    }
    ANom.remove_prefix(barre + 1);
  }
  // Tested again because "<machine>\" leaves nothing after the prefix. A NUL would cut the C
  // string and look up a shorter name.
  if (ANom.empty() || ANom.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string nom(ANom);
  char tampon[4096];
  passwd utilisateur{};
  passwd* utilisateurTrouve = nullptr;
  // Users are tried before groups, so a name borne by both yields the user's SID. A failed user
  // lookup also falls through to the groups.
  if (getpwnam_r(nom.c_str(), &utilisateur, tampon, sizeof tampon, &utilisateurTrouve) == 0 && utilisateurTrouve) {
    return SidUtilisateurLocal(utilisateurTrouve->pw_uid);
  }
  group groupe{};
  group* groupeTrouve = nullptr;
  if (getgrnam_r(nom.c_str(), &groupe, tampon, sizeof tampon, &groupeTrouve) == 0 && groupeTrouve) {
    return SidGroupeLocal(groupeTrouve->gr_gid);
  }
  return std::nullopt;
}

}  // namespace ql::platform
