// The controller's registry of configured folders, kept in the settings node
// "REPERTOIRES" of the controller's settings file: one REPERTOIRE per code,
// in code order, with its CODE, CATEGORIE, CHEMIN and one CHEMINALTERNATIF
// per alternative folder. The node is read from the file only (a node of
// the configuration model is ignored) when the registry is created and by
// Recharger; each change rebuilds the whole node and saves the file.
//
// Placeholders: a folder in a text becomes "|CODE|" followed by the rest of
// the path. RemplacerCheminsParBalises looks, at each occurrence of a drive
// seen ("/" for the absolute paths), for the longest folder written there
// (nothing is required of the character that follows it, so /data matches
// in /database); RemplacerBalisesParChemins turns back the placeholders of
// the first code (in code order) that has some followed by "/".
//
// Main thread only: it reads and changes the settings store's document.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "controller/parametres/I_GestionnaireRepertoire.h"
#include "controller/parametres/Type_InfosRepertoire.h"
#include "framework/base/ChaineRessource.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/containers/Generics.Ensemble.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TFormateurXml;

QL_RESOURCESTRING(GestionnaireRepertoire_RS_CodeInconnu,
                  u"GererRepertoiresAlternatif ne fonctionne que sur un code connu")
QL_RESOURCESTRING(GestionnaireRepertoire_RS_OperationInterdite, u"Opération interdite")

class TGestionnaireRepertoire : public TImplemente<TObjetInterfacable, IGestionnaireRepertoire> {
  QL_CLASSE(TGestionnaireRepertoire, TObjetInterfacable)

 public:
  static constexpr char16_t kNoeudRepertoires[] = u"REPERTOIRES";
  static constexpr char16_t kNoeudRepertoire[] = u"REPERTOIRE";
  static constexpr char16_t kNoeudCode[] = u"CODE";
  static constexpr char16_t kNoeudCategorie[] = u"CATEGORIE";
  static constexpr char16_t kNoeudChemin[] = u"CHEMIN";
  static constexpr char16_t kNoeudCheminAlternatif[] = u"CHEMINALTERNATIF";
  // The code whose placeholder stands for a folder that two codes share.
  static constexpr char16_t kCodeRacine[] = u"RACINE";

  // Reads the node; raises GestionnaireRepertoire_RS_CodeInconnu for a
  // REPERTOIRE without CODE.
  explicit TGestionnaireRepertoire(IPtr<IPersistanceParametresApplicatif> APersistance);

  // "|" + ACode + "|".
  static String Balise(StringView ACode);
  // "/" for an absolute path, empty otherwise.
  static String DriveDeChemin(StringView AChemin);

  void AjouterRepertoire(StringView ACode, StringView ACategorie, StringView AChemin, bool ASansSauvegarde) override;
  // The empty code counts as unknown.
  void GererRepertoiresAlternatif(StringView ACode, std::span<const String> AAlternatifs,
                                  bool ASansSauvegarde) override;
  void SupprimerRepertoire(StringView ACode) override;
  String GetChemin(StringView ACode) override;
  std::vector<String> GetCheminsAlternatifs(StringView ACode) override;
  String GetBaliseCategorie(StringView ACategorie) override;
  String ExtraireCode(StringView ATexte) override;
  String RemplacerBalisesParChemins(StringView ATexte) override;
  // With AAvecRacine, a folder that another code has too (letter case
  // aside) gives the placeholder of "RACINE". An empty folder (the root "/"
  // given alone) is never matched.
  String RemplacerCheminsParBalises(StringView ATexte, bool AAvecRacine) override;
  // Raises GestionnaireRepertoire_RS_OperationInterdite.
  void OperationInterdite() override;
  // Fails with GestionnaireRepertoire_RS_OperationInterdite as soon as a
  // category has a folder (EcrireRepertoireXML); an empty "ROOT" otherwise.
  String ExporterRepertoiresXML(std::span<const String> ACategories) override;
  int32_t GetIndicateur() override;
  void Recharger() override;

  // The drives searched by RemplacerCheminsParBalises: every non-empty drive
  // of a folder ever added, in the set's order; removing a code keeps its
  // drive.
  const TypeEnsemble<String>& Drives() const { return FDrives; }

 protected:
  // Writes one folder into the export; raises
  // GestionnaireRepertoire_RS_OperationInterdite here.
  virtual void EcrireRepertoireXML(TFormateurXml& AFormateur, const TypeInfosRepertoire& AInfos);

 private:
  void Charger();
  void Sauvegarder();

  IPtr<IPersistanceParametresApplicatif> FPersistance;
  // By code, in ordinal order.
  std::map<String, TypeInfosRepertoire, std::less<>> FParCode;
  // (PathAbsolu, Code) of each entry, in ordinal order.
  std::set<std::pair<String, String>> FParChemin;
  // Every non-empty drive of a folder ever added; never shrinks.
  TypeEnsemble<String> FDrives;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
