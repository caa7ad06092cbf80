// Test helper: the controller's settings file in a temporary folder, opened
// as often as a test "starts" (each time a new settings store reads it),
// a configuration model held in memory, and a store relaying another's
// calls for test doubles.
//
//   TFichierParametresDeTest fichier;
//   IPtr<IPersistanceParametresApplicatif> p = fichier.Ouvrir();
//   fichier.Ecrire("<ROOT><REPERTOIRES>...</REPERTOIRES></ROOT>");
//   std::string octets = fichier.Octets();
//   std::string port = fichier.LireXPath("string(/ROOT/Noeud/Port)");  // read by xmllint
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "framework/configuration/I_RecuperateurConfiguration.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/configuration/XMLUtils.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test {

// A model whose document is the text given.
class TModeleParametresDeTest : public TImplemente<TObjetInterfacable, IRecuperateurConfiguration> {
 public:
  explicit TModeleParametresDeTest(const std::string& AXml) : TImplemente(true) {
    Modele = TXMLUtils::NouveauDocument();
    EXPECT_TRUE(Modele->ChargerTexte(AXml));
  }
  void EnregistrerModele(const TDocumentDOM&) override {}
  TDocumentDOM RecupererModele() override { return Modele; }
  TDocumentDOM Modele;
};

// A settings store that hands every call to another, the real one: a test
// double derives from it and overrides what it changes (a write that fails,
// writes kept back).
class TPersistanceRelayee : public TImplemente<TObjetInterfacable, IPersistanceParametresApplicatif> {
 public:
  explicit TPersistanceRelayee(IPtr<IPersistanceParametresApplicatif> AReelle)
      : TImplemente(true), FReelle(std::move(AReelle)) {}
  TDocumentDOM GetDocument() override { return FReelle->GetDocument(); }
  TypeVersion GetVersion() override { return FReelle->GetVersion(); }
  bool GetCorrompu() override { return FReelle->GetCorrompu(); }
  bool EcrireFichier() override { return FReelle->EcrireFichier(); }
  void LireFichier() override { FReelle->LireFichier(); }
  String GetNomFichier() override { return FReelle->GetNomFichier(); }
  TNoeudDOM GetNodeRoot() override { return FReelle->GetNodeRoot(); }
  bool AtteindreNoeud(StringView ANom, TNoeudDOM& ANoeud, bool& AModele, int32_t& AVersion) override {
    return FReelle->AtteindreNoeud(ANom, ANoeud, AModele, AVersion);
  }
  TNoeudDOM AjouterNoeud(StringView ANom, int32_t AVersion, bool ARecreer) override {
    return FReelle->AjouterNoeud(ANom, AVersion, ARecreer);
  }
  void ReInitialiserDocument(bool AConserverAncienFichier) override {
    FReelle->ReInitialiserDocument(AConserverAncienFichier);
  }
  void EffacerCorruption() override { FReelle->EffacerCorruption(); }
  TypeNiveauDossierSpecial GetNiveauDossierSpecial() override { return FReelle->GetNiveauDossierSpecial(); }

 private:
  IPtr<IPersistanceParametresApplicatif> FReelle;
};

class TFichierParametresDeTest {
 public:
  // The version written into the root at each write.
  static constexpr char16_t kVersion[] = u"1.0";

  const std::filesystem::path& Chemin() const { return FChemin; }
  // A new store reading the file (with the model of that text when it is
  // not empty).
  IPtr<IPersistanceParametresApplicatif> Ouvrir(const std::string& AModele = {}) const {
    IPtr<IRecuperateurConfiguration> modele;
    if (!AModele.empty()) modele = Creer<TModeleParametresDeTest>(AModele);
    return Creer<TPersistanceParametresApplicatif>(Utf8VersString(FChemin.string()), modele, kVersion);
  }
  void Ecrire(const std::string& AOctets) const {
    std::ofstream(FChemin, std::ios::binary | std::ios::trunc) << AOctets;
  }
  std::string Octets() const { return ContenuFichier(FChemin); }
  // What xmllint answers for the XPath expression AXPath on the file, its
  // lines joined by "\n"; "<erreur>" when xmllint fails.
  std::string LireXPath(const std::string& AXPath) const { return LireXPath(FChemin, AXPath); }
  // The same on another settings file.
  static std::string LireXPath(const std::filesystem::path& AFichier, const std::string& AXPath) {
    platform::TProcessusEnfant xmllint("/usr/bin/xmllint", {"xmllint", "--nonet", "--xpath", AXPath, AFichier.string()},
                                       true);
    std::string reponse;
    while (const std::optional<std::string> ligne = xmllint.LireLigne())
      reponse += (reponse.empty() ? "" : "\n") + *ligne;
    return xmllint.Attendre() == 0 ? reponse : "<erreur>";
  }

 private:
  TDossierTemporaireTest FDossier;
  std::filesystem::path FChemin = FDossier.Chemin() / "castellan.xcfg";
};

}  // namespace ql::test
