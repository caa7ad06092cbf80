// Test helper: a transactional base on a real file. Its customisation makes
// its file object, which sees the base through TVueNetBaseFichierDeTest; the
// base creates its data items ("Arts", then "PARAMBASE" with the set "PSM")
// whenever its data version changes and registers them in its file object
// in that order; the base appends its journalled commands to the file
// itself (its file command writer), which its Flush syncs. Opened with
// LireBaseDepuisFichiers, the file's journal is replayed into the base.
//
//   tests::TBaseTransSurFichier ecrite(nom);
//   ecrite.Creer();                  // the file written whole
//   ecrite.CreerArt(u"A");           // one "MA" appended
//   tests::TBaseTransSurFichier lue(nom);
//   lue.Ouvrir();                    // "A" replayed
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "data/fichiers/FichierNetBase.h"
#include "data/fichiers/OuvertureNetBase.h"
#include "data/transactions/NetBaseTrans.h"
#include "data/transactions/NetParametresBase.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/data/bases/BaseXiVide.h"
#include "tests/data/fichiers/FichierNetBaseDeTest.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"

namespace ql::tests {

// The file "arts.ndb" of a folder, where a test base goes.
inline String NomBaseTransDansDossier(const TDossierTemporaireTest& ADossier) {
  return Utf8VersString((ADossier.Chemin() / "arts.ndb").string());
}

// The version of the data the test bases write and accept.
inline TypeVersion VersionNetBaseTransFichier() { return TypeVersion::Create({2, 5, 3}); }

// A parameter set recording the modifications played on it.
class TParametresEnregistresDeTest : public TParametresBase {
  QL_CLASSE(TParametresEnregistresDeTest, TParametresBase)

 public:
  void Serialiser(IFormatter&, TypeClasseFormatSerialisation) override {}
  void Deserialiser(IFormatter&, TypeClasseFormatSerialisation) override {}
  void AppliquerModification(int32_t AValeur, const TDictionnaireParametres&) override { Valeurs.push_back(AValeur); }
  std::vector<int32_t> Valeurs;
};

// A transactional base of a fixed data version that opens files, and makes
// its items over the tables and set it is given.
class TNetBaseTransFichierDeTest : public TNetBaseTrans {
  QL_CLASSE(TNetBaseTransFichierDeTest, TNetBaseTrans)

 public:
  using TNetBaseTrans::TNetBaseTrans;

  TypeVersion GetVersionCourante() override { return VersionNetBaseTransFichier(); }
  int32_t VerifierEntete(int32_t ACode, const TypeVersion& AVersionFichier, String& AErreur) override {
    return VerdictEnteteBaseSurFichier(*this, ACode, AVersionFichier, AErreur);
  }

  // A clone makes its items over its source's table and set.
  void CopierDepuis(TNetBase& ASource) override {
    TNetBaseTrans::CopierDepuis(ASource);
    auto& source = dynamic_cast<TNetBaseTransFichierDeTest&>(ASource);
    Table = source.Table;
    Psm = source.Psm;
    NomArts = source.NomArts;
    CreerItemTable = source.CreerItemTable;
  }

  // Set before the data version: what the items are made over, and the
  // name of the table's item.
  TXiArt* Table = nullptr;
  String NomArts = u"Arts";
  TParametresEnregistresDeTest* Psm = nullptr;
  TFichierNetBase* Fichier = nullptr;
  // When set, makes the table's item in place of "Arts" over Table.
  std::function<TObjetPossede<TCustomNetDonnee>(TNetBaseTrans&)> CreerItemTable;

 protected:
  IPtr<TNetBase> CreerInstanceClone() override { return CreerInstanceCloneDe<TNetBaseTransFichierDeTest>(); }
  void CreerNetDonnees() override {
    TObjetPossede<TCustomNetDonnee> arts =
        CreerItemTable ? CreerItemTable(*this)
                       : CreerPossede<TNetXiArt>(this, GetBase(), Table, NomArts, nullptr, std::vector<uint32_t>{1}, 40,
                                                 false, TypeInfosArticle{});
    auto parametres = CreerPossede<TNetDonneeParametresBase>(this);
    parametres->AjouterParametres(ql::Creer<TNetParametresBase>(this, u"PSM", Psm));
    TCustomNetDonnee* const itemArts = arts.get();
    TCustomNetDonnee* const itemParametres = parametres.get();
    AjouterNetDonnee(std::move(arts));
    AjouterNetDonnee(std::move(parametres));
    if (Fichier != nullptr) {
      Fichier->InscrireNetDonnee(itemArts);
      Fichier->InscrireNetDonnee(itemParametres);
    }
  }
};

// The base as its file object sees it; with ASecretDeLaBase, the header
// carries the secret of the base's cipher, as a product base's does.
class TVueNetBaseFichierDeTest : public TImplemente<TObjetInterfacable, IBaseNetFormatter> {
  QL_CLASSE(TVueNetBaseFichierDeTest, TObjetInterfacable)

 public:
  explicit TVueNetBaseFichierDeTest(TNetBaseTransFichierDeTest& ABase, bool ASecretDeLaBase = false)
      : TImplemente(true), FBase(ABase), FSecretDeLaBase(ASecretDeLaBase) {}

  TypeVersion GetVersionCourante() override { return FBase.GetVersionCourante(); }
  uint8_t GetProduitEcrivain() override { return 5; }
  uint8_t GetGenreLogicielEcrivain() override { return KAP_Controleur; }
  uint8_t GetPaysDistribution() override { return 0; }
  IPtr<IGestionSecretChiffrementSymetrique> GetFournisseurSecret() override {
    const IPtr<IChiffreurBase> chiffreur = FSecretDeLaBase ? FBase.GetChiffreurBase() : nullptr;
    return chiffreur ? chiffreur->GetGestionSecret() : nullptr;
  }
  bool EcritureEnCopie() override { return FBase.EtatInclus(kEtatNetBaseEcritureCopie); }
  int32_t GetNombreNetDonneesNommees() override {
    return FBase.Fichier != nullptr ? static_cast<int32_t>(FBase.Fichier->GetNetDonnees().size()) : 0;
  }
  String GetIdentifiantBase() override { return FBase.GetIdentifiant(); }
  uint32_t GetDrapeauxEntete() override { return FBase.GetDrapeauxEntete(); }
  void VerifierDrapeauxEntete() override { FBase.VerifierDrapeauxEntete(); }
  void RecevoirEntete(const TypeEnteteLuNetBase& AEntete) override {
    FBase.SetIdentifiant(AEntete.IdentifiantBase);
    FBase.SetDrapeauxEntete(AEntete.Flags);
  }
  TCustomNetDonnee* TrouverNetDonneeALire(const String& ANom) override { return FBase.ChercherNetDonnee(ANom); }

 private:
  TNetBaseTransFichierDeTest& FBase;
  bool FSecretDeLaBase;
};

// The customisation of a base on a file: the test formatter class (or the
// registry set) with the secret source set, read and write mode, and the
// file object, which sees the base through a view (carrying the base's
// secret when a secret source is set).
class TPersonnalisationTransFichier : public TPersonnalisationTrans {
  QL_CLASSE(TPersonnalisationTransFichier, TPersonnalisationTrans)

 public:
  std::vector<TypeModeOuvertureFichier> GetModesOuverture() override { return {GOF_LectureEcriture}; }
  IPtr<IListeNetFormatterClass> GetListeNetFormatterClass() override {
    if (Liste) return Liste;
    return ListeNetFormatterClassDeTest(SourceSecret);
  }
  IPtr<IInterface> CreerFichierNetBase(TNetBase* ANetBase) override {
    auto& base = dynamic_cast<TNetBaseTransFichierDeTest&>(*ANetBase);
    Vue = ql::Creer<TVueNetBaseFichierDeTest>(base, SourceSecret != nullptr);
    Fichier = ql::Creer<TFichierNetBase>(Vue.Get(), GetListeNetFormatterClass(), ANetBase->GetContexteSerialisation(),
                                         u".ndb");
    base.Fichier = Fichier.Get();
    return IPtr<IInterface>(static_cast<IFichierNetBase*>(Fichier.Get()));
  }

  IPtr<IListeNetFormatterClass> Liste;
  IPtr<IInterface> SourceSecret;
  IPtr<TVueNetBaseFichierDeTest> Vue;
  IPtr<TFichierNetBase> Fichier;
};

struct TBaseTransSurFichier {
  // ANomArts: the name of the table's item; AListe: the registry of
  // formatter classes (the test class when none); ASourceSecret: the secret
  // source of the test class; ABaseXi: the Xi base (one without tables when
  // none); ACreerItemTable: makes the table's item in place of "Arts".
  explicit TBaseTransSurFichier(
      const String& ANom, String ANomArts = u"Arts", IPtr<IListeNetFormatterClass> AListe = nullptr,
      IPtr<IInterface> ASourceSecret = nullptr, std::unique_ptr<TBaseXi> ABaseXi = nullptr,
      std::function<TObjetPossede<TCustomNetDonnee>(TNetBaseTrans&)> ACreerItemTable = nullptr)
      : Nom(ANom) {
    Personnalisation->Liste = std::move(AListe);
    Personnalisation->SourceSecret = std::move(ASourceSecret);
    Base = CreerNetBase<TNetBaseTransFichierDeTest>(0, ABaseXi ? std::move(ABaseXi) : CreerBaseXi<TBaseXiVide>(0), false,
                                                    Personnalisation, nullptr);
    Fichier = Personnalisation->Fichier;
    LeverSiErreur(Fichier->SetNomFichier(ANom, true));
    Base->NomArts = std::move(ANomArts);
    Base->CreerItemTable = std::move(ACreerItemTable);
    Base->Table = Table.Get();
    Base->Psm = Psm.Get();
    Base->SetVersionDonnees(VersionNetBaseTransFichier(), false);
    Base->SetEcrivainDirect(Base->CreerEcrivainCommandesFichier(), Notifiant);
  }
  ~TBaseTransSurFichier() {
    Base->SetTransactionCourante(nullptr);
    Base->Fichier = nullptr;
  }

  // A new file holding the base whole; the base loaded, journalling on.
  void Creer() {
    if (IPtr<IResultat> erreur = Fichier->CreerFichier(GOF_LectureEcriture)) throw Exception(erreur->GetTexte());
    if (IPtr<IResultat> erreur = Fichier->EcrireBase(nullptr, 0, 0, 0, false)) throw Exception(erreur->GetTexte());
    Charger();
  }
  // The base read from its file, its journal replayed; then loaded,
  // journalling on.
  IPtr<IResultat> Ouvrir() {
    IPtr<IResultat> resultat = LireBaseDepuisFichiers(*Base, *Fichier, Nom, {}, false);
    Charger();
    return resultat;
  }
  void Charger() {
    Base->InclureEtat(kEtatNetBaseChargee);
    Base->SetEcritureCommandesActive(true);
  }

  uint32_t CreerArt(String ANomArt) { return Table->CreerArticle(TArt{0, std::move(ANomArt)}); }
  // The names of the articles, in number order.
  std::vector<String> Noms() const {
    std::vector<String> noms;
    for (const uint32_t numero : Table->GetNumerosArticles()) noms.push_back(Table->GetArticle(numero).Nom);
    return noms;
  }

  String Nom;
  IPtr<TPersonnalisationTransFichier> Personnalisation = ql::Creer<TPersonnalisationTransFichier>();
  IPtr<TNotifiantTrans> Notifiant = ql::Creer<TNotifiantTrans>();
  // Before the base: the items are made over them.
  IPtr<TXiArt> Table = ql::Creer<TXiArt>();
  IPtr<TParametresEnregistresDeTest> Psm = ql::Creer<TParametresEnregistresDeTest>();
  IPtr<TNetBaseTransFichierDeTest> Base;
  IPtr<TFichierNetBase> Fichier;
};

}  // namespace ql::tests
