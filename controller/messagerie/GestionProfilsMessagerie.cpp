/*
 * Keeps the sending profiles in a map that is filled from the settings section at construction and
 * answers every later query from memory. An addition, change or removal edits the map first, then
 * rewrites the section from it, so the map is the reference and the file its copy. Names are
 * compared before the map is touched, which means a refused name leaves both as they were. Older
 * section forms are converted while loading, so the rest of the code handles a single form of
 * server settings.
 */
#include "controller/messagerie/GestionProfilsMessagerie.h"

#include "controller/messagerie/ConfigSmtpXml.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Format.h"
#include "framework/configuration/LecturePortParametre.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

// The server settings of a version 1 or 2 profile.
TypeConfigSmtp LireConfigAncienneProfilMessagerie(const TNoeudDOM& AProfil, int32_t AVersion) {
  TypeConfigSmtp config;
  config.NomServeur = TXMLUtils::ValeurTexte(AProfil, u"NOMSERVEUR", u"");
  config.PortTcpServeur = LirePortParametre(AProfil, u"PORTIPSERVEUR", 0);
  config.AvecAuthentification = TXMLUtils::ValeurBool(AProfil, u"AVECAUTHENTIFICATION", false);
  const String identifiant = TXMLUtils::ValeurTexte(AProfil, u"IDENTIFIANT", u"");
  if (AVersion == 1) {
    config.Identifiant = LoginClairSmtp(identifiant);
    config.MotDePasse.SetValeur(u"");
  } else {
    // A missing or empty element gives an empty value directly, without passing through
    // CreateHexa; a profile without login or password is therefore not treated as a damaged one.
    config.Identifiant = identifiant.empty() ? TypeLoginOffusque(u"") : TypeLoginOffusque::CreateHexa(identifiant);
    const String motDePasse = TXMLUtils::ValeurTexte(AProfil, u"MOTDEPASSE", u"");
    config.MotDePasse =
        motDePasse.empty() ? TypeMotDePasseOffusque(u"") : TypeMotDePasseOffusque::CreateHexa(motDePasse);
  }
  config.GenreAuthentification = gasIdentifiantMotDePasse;
  config.TLSImplicite = TXMLUtils::ValeurBool(AProfil, u"TLSIMPLICITE", false);
  config.SansChiffrement = TXMLUtils::ValeurBool(AProfil, u"IGNORERSTARTTLS", false);
  config.AccepterAnciennesVersionsTLS = TXMLUtils::ValeurBool(AProfil, u"ACCEPTERANCIENNESVERSIONSTLS", false);
  config.TimeOut = TXMLUtils::ValeurInt64(AProfil, u"TIMEOUT", kTimeOutSmtpParDefautMs);
  return config;
}

}  // namespace

TGestionProfilsMessagerie::TGestionProfilsMessagerie(IPtr<IPersistanceParametresApplicatif> APersistance)
    : TImplemente(true), FPersistance(std::move(APersistance)) {
  Charger();
}

void TGestionProfilsMessagerie::Charger() {
  if (!FPersistance) return;
  TNoeudDOM section;
  bool modele = false;
  int32_t version = 1;
  if (!FPersistance->AtteindreNoeud(kSectionProfilsMessagerie, section, modele, version) || !section) return;
  for (const TNoeudDOM& noeud : TXMLUtils::SelectionnerNoeuds(section, u"PROFIL")) {
    TypeProfilMessagerie profil;
    profil.Identifiant = TXMLUtils::ValeurTexte(noeud, u"IDENTIFIANTPROFIL", u"");
    profil.Nom = TXMLUtils::ValeurTexte(noeud, u"NOM", u"");
    try {
      profil.ConfigSmtp = version == 1 || version == 2 ? LireConfigAncienneProfilMessagerie(noeud, version)
                                                       : LireConfigSmtpXml(noeud);
    } catch (const Exception&) {
      // A damaged profile is left out; the others still load.
      continue;
    }
    profil.ConfigSmtp.CompleterValeursParDefaut();
    // The key is a separate copy because the profile that holds the identifier is moved in the
    // same call. Of two nodes with the same identifier, the later one replaces the earlier.
    String identifiant = profil.Identifiant;
    FProfils.insert_or_assign(std::move(identifiant), std::move(profil));
  }
}

TypeProfilsMessagerie TGestionProfilsMessagerie::RecupererListe() {
  TypeProfilsMessagerie liste;
  liste.reserve(FProfils.size());
  for (const auto& [identifiant, profil] : FProfils) liste.push_back(profil);
  return liste;
}

// AExclu is the identifier of the profile being changed, nil for an addition. Without that
// exclusion a profile saved under its unchanged name would collide with itself: with A named
// "Bureau" and B named "Agence", changing A's server passes, while renaming B to "Bureau" raises.
void TGestionProfilsMessagerie::VerifierNom(StringView ANom, const String* AExclu) const {
  for (const auto& [identifiant, profil] : FProfils) {
    if (AExclu && identifiant == *AExclu) continue;
    if (MemeTexte(profil.Nom, ANom))
      throw EProfilMessagerieExistant(Format(GestionProfilsMessagerie_RS_ProfilExistant_S, ANom));
  }
}

// An identifier already present in AProfil is overwritten by a new GUID, so adding a copy of a
// listed profile creates a second one instead of replacing the first.
void TGestionProfilsMessagerie::AjouterProfil(const TypeProfilMessagerie& AProfil) {
  VerifierNom(AProfil.Nom, nullptr);
  TypeProfilMessagerie profil = AProfil;
  profil.Identifiant = TQLFactoryGUID::CreateGUID();
  String identifiant = profil.Identifiant;
  FProfils.insert_or_assign(std::move(identifiant), std::move(profil));
  Sauver();
}

void TGestionProfilsMessagerie::ModifierProfil(StringView AIdentifiant, const TypeProfilMessagerie& AProfil) {
  const String identifiant(AIdentifiant);
  VerifierNom(AProfil.Nom, &identifiant);
  // The record carries the identifier it is stored under, whatever the
  // caller's copy said.
  TypeProfilMessagerie profil = AProfil;
  profil.Identifiant = identifiant;
  FProfils.insert_or_assign(identifiant, std::move(profil));
  Sauver();
}

void TGestionProfilsMessagerie::SupprimerProfil(StringView AIdentifiant) {
  FProfils.erase(String(AIdentifiant));
  Sauver();
}

// Writes every profile again, not just the changed one, since the section is rebuilt from the map.
// The nodes follow the map's order, by identifier, as does RecupererListe; neither keeps the order
// of creation.
void TGestionProfilsMessagerie::Sauver() {
  if (!FPersistance) return;
  const TNoeudDOM section = FPersistance->AjouterNoeud(kSectionProfilsMessagerie, kVersionProfilsMessagerie, true);
  for (const auto& [identifiant, profil] : FProfils) {
    const TNoeudDOM noeud = TXMLUtils::AjouterNoeudFils(section, u"PROFIL");
    TXMLUtils::AjouterNoeudTexte(noeud, u"IDENTIFIANTPROFIL", profil.Identifiant);
    TXMLUtils::AjouterNoeudTexte(noeud, u"NOM", profil.Nom);
    EcrireConfigSmtpXml(noeud, profil.ConfigSmtp);
  }
  // A write another process's change refused is told to the file's handler.
  static_cast<void>(FPersistance->EcrireFichier());
}

}  // namespace ql
