// Test helpers for the life of a NetBase on a real file: a database object
// whose customisation gives it the file object of the file-format tests
// (TBaseFichierNetBaseDeTest), whose hooks write into a shared journal
// beside the events it raises (each with the states then), and a progress
// that records what it is told.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/fichiers/I_PersonnalisationLectureNetBase.h"
#include "data/netbase/NetBase.h"
#include "data/verification/VerificateurBase.h"
#include "framework/systeme/QLPatience.h"
#include "tests/commun/ProgressionEnregistreuse.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/data/bases/BaseXiVide.h"
#include "tests/data/fichiers/FichierNetBaseDeTest.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"

namespace ql::tests {

// What happened to a base, in order: "e<n>" for event n, hook names as they are.
struct TJournalNetBase {
  std::vector<std::string> Lignes;
  // The states at each event, in order.
  std::vector<uint32_t> EtatsEvenements;
  void SurEvenement(TNetBase* ABase, TypeEvenementNetBase AEvenement) {
    Lignes.push_back("e" + std::to_string(static_cast<int>(AEvenement)));
    EtatsEvenements.push_back(ABase->GetEtatsNumerotes());
  }
  // The states at the first event AEvenement (0 when not raised).
  uint32_t EtatsA(TypeEvenementNetBase AEvenement) const {
    const std::string cle = "e" + std::to_string(static_cast<int>(AEvenement));
    size_t n = 0;
    for (const std::string& ligne : Lignes) {
      if (ligne == cle) return EtatsEvenements[n];
      if (ligne[0] == 'e' && ligne.size() <= 3) ++n;
    }
    return 0;
  }
  // Only the events.
  std::vector<std::string> Evenements() const {
    std::vector<std::string> evenements;
    for (const std::string& ligne : Lignes)
      if (ligne[0] == 'e' && ligne.size() <= 3) evenements.push_back(ligne);
    return evenements;
  }
};

// A base that opens files (it accepts the header codes TNetBase leaves to
// their message), of current version 3.1.7, whose hooks write the journal.
class TNetBaseSurFichier : public TNetBase {
  QL_CLASSE(TNetBaseSurFichier, TNetBase)

 public:
  TNetBaseSurFichier(std::unique_ptr<TBaseXi> ABase, IPtr<IPersonnalisationNetBase> APersonnalisation,
                     TJournalNetBase* AJournal)
      : TNetBase(0, std::move(ABase), false, std::move(APersonnalisation), nullptr), FJournal(AJournal) {}
  // A clone's construction (CreerInstanceClone).
  TNetBaseSurFichier(int32_t AGenre, std::unique_ptr<TBaseXi> ABase, bool AInterditPublication,
                     IPtr<IPersonnalisationNetBase> APersonnalisation, IPtr<IInformationApplication> AInformation)
      : TNetBase(AGenre, std::move(ABase), AInterditPublication, std::move(APersonnalisation), std::move(AInformation)) {}

  TypeVersion Courante = TypeVersion::Create({3, 1, 7});
  bool CommandesSurConversion = false;
  TypeVersion GetVersionCourante() override { return Courante; }
  bool AccepteCommandesSurConversion() override { return CommandesSurConversion; }
  int32_t VerifierEntete(int32_t ACode, const TypeVersion& AVersionFichier, String& AErreur) override {
    return VerdictEnteteBaseSurFichier(*this, ACode, AVersionFichier, AErreur);
  }
  IPtr<IResultat> ControlerAvantLecture() override { return Noter("ControlerAvantLecture"); }
  // Also keeps the progress's options then.
  IPtr<IResultat> ControlerApresLecture(IProgression* AProgression) override {
    if (AProgression != nullptr) OptionsProgressionApresLecture = AProgression->GetOptions();
    return Noter("ControlerApresLecture");
  }
  TQLPatienceOptions OptionsProgressionApresLecture;
  IPtr<IResultat> Controler(int32_t AMoment) override { return Noter("Controler" + std::to_string(AMoment)); }
  void ApresLecture() override { Noter("ApresLecture"); }
  void ApresControle() override { Noter("ApresControle"); }
  void AvantEcriture(bool AVersFormateur) override { Noter(AVersFormateur ? "AvantEcritureFormateur" : "AvantEcriture"); }
  bool AvantOuverture() override {
    Noter("AvantOuverture");
    return true;
  }
  int32_t ApresOuverture(const TypeVersion&, bool, IProgression*) override {
    Noter("ApresOuverture");
    return 1;
  }
  void ApresEchecOuverture() override { Noter("ApresEchecOuverture"); }
  IPtr<IResultat> InitialiserParametresUtilisateurs() override { return Noter("InitialiserParametresUtilisateurs"); }

 protected:
  // The clone writes into the same journal, with the same versions.
  IPtr<TNetBase> CreerInstanceClone() override {
    IPtr<TNetBase> clone = CreerInstanceCloneDe<TNetBaseSurFichier>();
    auto& copie = static_cast<TNetBaseSurFichier&>(*clone);
    copie.FJournal = FJournal;
    copie.Courante = Courante;
    copie.CommandesSurConversion = CommandesSurConversion;
    return clone;
  }

 private:
  IPtr<IResultat> Noter(std::string ALigne) {
    if (FJournal != nullptr) FJournal->Lignes.push_back(std::move(ALigne));
    return nullptr;
  }
  TJournalNetBase* FJournal = nullptr;
};

// Gives the base the file object of the test, the registry of the test
// formatter class, the default modes, and the patches and verifier a test sets.
class TPersonnalisationSurFichier : public TImplemente<TPersonnalisationTrans, IFabriqueVerificateurNetBase> {
  QL_CLASSE(TPersonnalisationSurFichier, TPersonnalisationTrans)

 public:
  TPersonnalisationSurFichier() = default;
  // A clone gets a twin of the file object, so that it can be renamed
  // alone, unless JumeauPourClone is cleared.
  IPtr<IInterface> CreerFichierNetBase(TNetBase* ABase) override {
    auto* fichier = dynamic_cast<TFichierNetBase*>(Fichier.Get());
    if (JumeauPourClone && ABase != nullptr && ABase->GetSourceClone() && fichier != nullptr)
      return IPtr<IInterface>(fichier->CreerJumeau());
    return Fichier;
  }
  std::vector<TypeModeOuvertureFichier> GetModesOuverture() override { return Modes; }
  IPtr<IListeNetFormatterClass> GetListeNetFormatterClass() override {
    return ListeNetFormatterClassDeTest(SourceSecret);
  }
  IPtr<IInterface> GetFournisseurPatchsCorrectifs() override { return Patchs; }
  // Hook 7, written into the journal.
  void ApresLectureNetBase(TNetBase*) override {
    if (Journal != nullptr) Journal->Lignes.push_back("ApresLectureNetBase");
  }
  IPtr<TVerificateurBase> CreerVerificateur(TNetBase& ABase) override {
    return FabriqueVerificateur ? FabriqueVerificateur(ABase) : nullptr;
  }

  IPtr<IInterface> Fichier;
  // The secret source of the registry (none: sealed secrets without cipher).
  IPtr<IInterface> SourceSecret;
  bool JumeauPourClone = true;
  std::vector<TypeModeOuvertureFichier> Modes{GOF_LectureEcriture};
  IPtr<IInterface> Patchs;
  std::function<IPtr<TVerificateurBase>(TNetBase&)> FabriqueVerificateur;
  TJournalNetBase* Journal = nullptr;
};

// A NetBase on the file "base.profil" of a temporary folder, through the
// file object of TBaseFichierNetBaseDeTest; the journal subscribed before
// the base (which announces its destruction).
struct TNetBaseFichierDeTest {
  // ABaseXi: a base without tables when none.
  // ASourceSecret: the secret source of the file's registry.
  explicit TNetBaseFichierDeTest(std::vector<int32_t> AValeurs = {3, 1, 4}, std::unique_ptr<TBaseXi> ABaseXi = nullptr,
                                 IPtr<IInterface> ASourceSecret = nullptr)
      : Nom(Utf8VersString((Dossier.Chemin() / "base.profil").string())),
        Fichiers(Nom, std::move(AValeurs), ASourceSecret) {
    Personnalisation->Fichier = Fichiers.fichier;
    Personnalisation->SourceSecret = std::move(ASourceSecret);
    Personnalisation->Journal = &Journal;
    NetBase = CreerNetBase<TNetBaseSurFichier>(ABaseXi ? std::move(ABaseXi) : CreerBaseXi<TBaseXiVide>(0),
                                               Personnalisation, &Journal);
    NetBase->GetEvenements()->AjouterAbonne(TEvenementNetBase::De<&TJournalNetBase::SurEvenement>(&Journal));
  }
  TFichierNetBase& Fichier() { return *Fichiers.fichier; }

  TDossierTemporaireTest Dossier;
  String Nom;
  TBaseFichierNetBaseDeTest Fichiers;
  TJournalNetBase Journal;
  IPtr<TPersonnalisationSurFichier> Personnalisation = ql::Creer<TPersonnalisationSurFichier>();
  IPtr<TNetBaseSurFichier> NetBase;
};

}  // namespace ql::tests
