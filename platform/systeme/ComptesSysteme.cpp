#include "platform/systeme/ComptesSysteme.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/fichiers/DroitsFichiers.h"

namespace ql::platform {

namespace {

// The POSIX access ACL as the kernel stores it (the extended attribute
// "system.posix_acl_access"): a version word, then entries of a tag, rights
// and an identifier, little-endian.
constexpr const char kAttributAclAcces[] = "system.posix_acl_access";
constexpr uint32_t kVersionAclXattr = 2;
enum : uint16_t {
  kAclProprietaire = 0x01,
  kAclUtilisateur = 0x02,
  kAclGroupeProprietaire = 0x04,
  kAclGroupe = 0x08,
  kAclMasque = 0x10,
  kAclAutres = 0x20,
};
// The execute right of a file, the search right of a folder.
constexpr uint16_t kDroitExecutionCompte = 1;
constexpr size_t kTailleMaxAclLue = 64 * 1024;

struct TEntreeAclCompte {
  uint16_t Etiquette;
  uint16_t Droits;
  uint32_t Id;
};

// The ACL that a mode alone stands for: owner, group, others.
std::vector<TEntreeAclCompte> AclDuMode(mode_t AMode) {
  return {{kAclProprietaire, static_cast<uint16_t>((AMode >> 6) & 7), 0},
          {kAclGroupeProprietaire, static_cast<uint16_t>((AMode >> 3) & 7), 0},
          {kAclAutres, static_cast<uint16_t>(AMode & 7), 0}};
}

uint32_t LireEntierLittleEndian(const unsigned char* AOctets, size_t ATaille) {
  uint32_t valeur = 0;
  for (size_t i = ATaille; i-- > 0;) valeur = (valeur << 8) | AOctets[i];
  return valeur;
}

// The access ACL of AChemin; the one its mode stands for when it has none
// (or one this code cannot read: the kernel keeps the mode in step with the
// ACL's owner, mask and others entries).
std::vector<TEntreeAclCompte> AclAcces(const std::string& AChemin, mode_t AMode) {
  const ssize_t taille = ::getxattr(AChemin.c_str(), kAttributAclAcces, nullptr, 0);
  if (taille <= 4 || static_cast<size_t>(taille) > kTailleMaxAclLue) return AclDuMode(AMode);
  std::vector<unsigned char> octets(static_cast<size_t>(taille));
  const ssize_t lu = ::getxattr(AChemin.c_str(), kAttributAclAcces, octets.data(), octets.size());
  if (lu <= 4 || (lu - 4) % 8 != 0 || LireEntierLittleEndian(octets.data(), 4) != kVersionAclXattr) {
    return AclDuMode(AMode);
  }
  std::vector<TEntreeAclCompte> acl;
  for (size_t position = 4; position < static_cast<size_t>(lu); position += 8) {
    const unsigned char* entree = octets.data() + position;
    acl.push_back({static_cast<uint16_t>(LireEntierLittleEndian(entree, 2)),
                   static_cast<uint16_t>(LireEntierLittleEndian(entree + 2, 2)),
                   LireEntierLittleEndian(entree + 4, 4)});
  }
  return acl;
}

// Entry AIndice grants the right, within the mask that follows it if any.
bool EntreeAclAccorde(const std::vector<TEntreeAclCompte>& AAcl, size_t AIndice) {
  for (size_t i = AIndice + 1; i < AAcl.size(); ++i) {
    if (AAcl[i].Etiquette == kAclMasque) {
      return (AAcl[AIndice].Droits & AAcl[i].Droits & kDroitExecutionCompte) == kDroitExecutionCompte;
    }
  }
  return (AAcl[AIndice].Droits & kDroitExecutionCompte) == kDroitExecutionCompte;
}

// The kernel's walk of an access ACL (entries in its order: owner, users,
// owning group, groups, mask, others): the owner's entry for the owner, a
// user's entry for that user, then any matching group entry that grants
// the right; an account in a matching group that none grants is refused
// without looking at others.
bool AclAccorde(const std::vector<TEntreeAclCompte>& AAcl, const struct stat& AEtat, const TIdentiteCompte& AIdentite) {
  const auto dansGroupe = [&](uint32_t AGroupe) {
    return std::find(AIdentite.Groupes.begin(), AIdentite.Groupes.end(), AGroupe) != AIdentite.Groupes.end();
  };
  bool groupeTrouve = false;
  for (size_t i = 0; i < AAcl.size(); ++i) {
    const TEntreeAclCompte& entree = AAcl[i];
    switch (entree.Etiquette) {
      case kAclProprietaire:
        if (AIdentite.Uid == AEtat.st_uid) return (entree.Droits & kDroitExecutionCompte) == kDroitExecutionCompte;
        break;
      case kAclUtilisateur:
        if (AIdentite.Uid == entree.Id) return EntreeAclAccorde(AAcl, i);
        break;
      case kAclGroupeProprietaire:
      case kAclGroupe:
        if (dansGroupe(entree.Etiquette == kAclGroupe ? entree.Id : AEtat.st_gid)) {
          groupeTrouve = true;
          if ((entree.Droits & kDroitExecutionCompte) == kDroitExecutionCompte) return EntreeAclAccorde(AAcl, i);
        }
        break;
      case kAclMasque:
        break;
      case kAclAutres:
        return !groupeTrouve && (entree.Droits & kDroitExecutionCompte) == kDroitExecutionCompte;
      default:
        return false;
    }
  }
  return false;
}

// Whether AIdentite may search the folder, or execute the file, AChemin.
bool ExecutionAccordee(const std::string& AChemin, const struct stat& AEtat, const TIdentiteCompte& AIdentite) {
  if (AIdentite.Uid == 0u) return S_ISDIR(AEtat.st_mode) || (AEtat.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
  return AclAccorde(AclAcces(AChemin, AEtat.st_mode), AEtat, AIdentite);
}

// The first folder of AChemin's path, from the root, that AIdentite cannot
// search; the file itself when a folder is missing.
std::optional<TRefusExecution> RefusDossiersChemin(const std::string& AChemin, const TIdentiteCompte& AIdentite) {
  for (size_t fin = 0; fin != std::string::npos && fin < AChemin.size(); fin = AChemin.find('/', fin + 1)) {
    const std::string dossier = fin == 0 ? "/" : AChemin.substr(0, fin);
    struct stat etat {};
    if (::stat(dossier.c_str(), &etat) != 0 || !S_ISDIR(etat.st_mode)) {
      return TRefusExecution{TCauseRefusExecution::Introuvable, AChemin};
    }
    if (!ExecutionAccordee(dossier, etat, AIdentite)) {
      return TRefusExecution{TCauseRefusExecution::DossierInaccessible, dossier};
    }
  }
  return std::nullopt;
}

// Whether a line of the passwd or group file AFichier starts with "ANom:".
bool NomDansFichierComptes(const std::string& AFichier, const std::string& ANom) {
  std::ifstream fichier(AFichier);
  const std::string debut = ANom + ":";
  for (std::string ligne; std::getline(fichier, ligne);) {
    if (ligne.compare(0, debut.size(), debut) == 0) return true;
  }
  return false;
}

}  // namespace

bool CompteSystemeExiste(const std::string& ANom, const std::string& ARacine) {
  if (!ARacine.empty()) return NomDansFichierComptes(ARacine + "/etc/passwd", ANom);
  return CompteSysteme(ANom).has_value();
}

bool GroupeSystemeExiste(const std::string& ANom, const std::string& ARacine) {
  if (!ARacine.empty()) return NomDansFichierComptes(ARacine + "/etc/group", ANom);
  return GroupeSysteme(ANom).has_value();
}

TIdentiteCompte IdentiteCompteService(const std::string& ACompte, const std::string& AGroupe) {
  TIdentiteCompte identite;
  const std::optional<uint32_t> groupe = GroupeSysteme(AGroupe);
  const std::optional<std::pair<uint32_t, uint32_t>> compte = CompteSysteme(ACompte);
  if (!compte) {
    if (groupe) identite.Groupes.push_back(*groupe);
    return identite;
  }
  identite.Uid = compte->first;
  const gid_t principal = groupe.value_or(compte->second);
  // As systemd gives them: the unit's group, then the groups listing the
  // account.
  std::vector<gid_t> groupes(32);
  for (;;) {
    int nombre = static_cast<int>(groupes.size());
    if (::getgrouplist(ACompte.c_str(), principal, groupes.data(), &nombre) >= 0) {
      groupes.resize(static_cast<size_t>(nombre));
      break;
    }
    if (static_cast<size_t>(nombre) <= groupes.size() || nombre > 65536) {
      groupes.assign(1, principal);
      break;
    }
    groupes.resize(static_cast<size_t>(nombre));
  }
  identite.Groupes.assign(groupes.begin(), groupes.end());
  return identite;
}

std::optional<TRefusExecution> RefusExecution(const std::string& AChemin, const TIdentiteCompte& AIdentite) {
  if (AChemin.empty() || AChemin.front() != '/') return TRefusExecution{TCauseRefusExecution::Introuvable, AChemin};
  if (std::optional<TRefusExecution> refus = RefusDossiersChemin(AChemin, AIdentite)) return refus;
  struct stat etat {};
  if (::stat(AChemin.c_str(), &etat) != 0 || !S_ISREG(etat.st_mode)) {
    return TRefusExecution{TCauseRefusExecution::Introuvable, AChemin};
  }
  // Through a link, the folders it leads to must be searched too.
  const std::unique_ptr<char, decltype(&std::free)> resolu(::realpath(AChemin.c_str(), nullptr), &std::free);
  if (resolu && AChemin != resolu.get()) {
    if (std::optional<TRefusExecution> refus = RefusDossiersChemin(resolu.get(), AIdentite)) return refus;
  }
  if (!ExecutionAccordee(AChemin, etat, AIdentite)) {
    return TRefusExecution{TCauseRefusExecution::NonExecutable, AChemin};
  }
  struct statvfs systeme {};
  if (::statvfs(AChemin.c_str(), &systeme) == 0 && (systeme.f_flag & ST_NOEXEC) != 0) {
    return TRefusExecution{TCauseRefusExecution::MontageNoexec, AChemin};
  }
  return std::nullopt;
}

}  // namespace ql::platform
