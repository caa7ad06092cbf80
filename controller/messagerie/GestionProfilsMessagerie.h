// The controller's sending profiles, kept in memory by identifier and saved
// in its settings file (section "PROFILSMESSAGERIE", written in version 3:
// one "PROFIL" a profile with "IDENTIFIANTPROFIL", "NOM" and the server
// settings in the form of ConfigSmtpXml.h). Sections of earlier versions are
// read in their own form: version 1 holds the login in clear and no
// password, version 2 the hexadecimal forms of login and password, both in
// upper-case elements ("NOMSERVEUR", "PORTIPSERVEUR"...); the next change
// writes every profile in version 3. Without a settings file the profiles
// live in memory only.
#pragma once

#include <map>

#include "controller/messagerie/I_GestionProfilsMessagerie.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(GestionProfilsMessagerie_RS_ProfilExistant_S,
                  u"Un profil d'envoi d'e-mails existe déjà avec ce nom (%s)")

QL_DECLARER_EXCEPTION(EProfilMessagerieExistant, Exception)

inline constexpr char16_t kSectionProfilsMessagerie[] = u"PROFILSMESSAGERIE";
inline constexpr int32_t kVersionProfilsMessagerie = 3;

class TGestionProfilsMessagerie : public TImplemente<TObjetInterfacable, IGestionProfilsMessagerie> {
  QL_CLASSE(TGestionProfilsMessagerie, TObjetInterfacable)

 public:
  // Loads the profiles of APersistance (may be nil). A profile that does not
  // read (a damaged hexadecimal form, a port out of range) is left out.
  explicit TGestionProfilsMessagerie(IPtr<IPersistanceParametresApplicatif> APersistance);

  void Charger() override;
  TypeProfilsMessagerie RecupererListe() override;
  void AjouterProfil(const TypeProfilMessagerie& AProfil) override;
  void ModifierProfil(StringView AIdentifiant, const TypeProfilMessagerie& AProfil) override;
  void SupprimerProfil(StringView AIdentifiant) override;

 private:
  // Raises when a profile other than the one of AExclu has the name ANom.
  void VerifierNom(StringView ANom, const String* AExclu) const;
  void Sauver();

  IPtr<IPersistanceParametresApplicatif> FPersistance;
  std::map<String, TypeProfilMessagerie> FProfils;
};

}  // namespace ql
