// Test helpers for a transactional NetBase: a table and its body
// (tests::TArt, TXiArt, TNetXiArt), a customisation whose context names the
// base and which gives a command reader and a recording work session, and a
// command writer and broadcaster that record what they get (the broadcaster:
// each batch's size and source); a loaded base with that table ("Arts") and
// the item "NOTIFICATIONS" (tests::TBaseArtsDeTest).
#pragma once

#include <vector>

#include "data/format/ListeNetFormatterClass.h"
#include "data/netbase/I_PersonnalisationNetBase.h"
#include "data/netbase/NetBase.h"
#include "data/netbase/NetDonneeNotification.h"
#include "data/netbase/NetXi.h"
#include "data/netbase/NetXiTrans.h"
#include "data/netdonnees/CommandeModification.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "data/tables/XiCS.h"
#include "data/transactions/NetBaseTrans.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "tests/data/bases/BaseXiVide.h"

namespace ql::tests {

// The verdict of a base that opens files on a header check: it accepts the
// codes TNetBase leaves to their message (0 becomes 1).
inline int32_t VerdictEnteteBaseSurFichier(TNetBase& ABase, int32_t ACode, const TypeVersion& AVersionFichier,
                                           String& AErreur) {
  const int32_t verdict = ABase.TNetBase::VerifierEntete(ACode, AVersionFichier, AErreur);
  return verdict == 0 ? 1 : verdict;
}

// A table of named articles and its body, whose net record is the record.
struct TArt {
  uint32_t Ident = 0;
  String Nom;
};
QL_ARTICLE(TArt, Ident, Nom)

class TXiArt : public TXiClientServeur<TArt> {
  QL_CLASSE(TXiArt, TXiClientServeur_)
};

class TNetXiArt : public TNetXiType<TNetXiTrans, TArt, TArt> {
  QL_CLASSE(TNetXiArt, TNetXiTrans)

 public:
  using TNetXiType::TNetXiType;

 protected:
  IPtr<IResultat> NetEnArticle(const TArt& ANet, TArt& AArticle) override {
    AArticle = ANet;
    return nullptr;
  }
  IPtr<IResultat> ArticleEnNet(const TArt& AArticle, TArt& ANet, uint32_t) override {
    ANet = AArticle;
    return nullptr;
  }
};

class TSessionDeTravailDeTest : public TImplemente<TObjetInterfacable, ISessionDeTravail> {
  QL_CLASSE(TSessionDeTravailDeTest, TObjetInterfacable)

 public:
  TSessionDeTravailDeTest() : TImplemente(true) {}
  void MarquerEnregistre() override { Modifiee = false; }
  void MarquerModifie() override { Modifiee = true; }
  bool EstModifie() override { return Modifiee; }
  bool Modifiee = false;
};

class TListeNetFormatterClassVide : public TListeNetFormatterClass {
 protected:
  void Remplir() override {}
};

class TPersonnalisationTrans : public TImplemente<TObjetInterfacable, IPersonnalisationNetBase> {
  QL_CLASSE(TPersonnalisationTrans, TObjetInterfacable)

 public:
  TPersonnalisationTrans() : TImplemente(true) {}
  IPtr<IContexteSerialisation> CreerContexteSerialisation(TNetBase* ANetBase) override {
    return ql::Creer<TContexteSerialisationNetBase>(nullptr, ANetBase);
  }
  IPtr<IInterface> CreerFichierNetBase(TNetBase*) override { return nullptr; }
  std::vector<TypeModeOuvertureFichier> GetModesOuverture() override { return {}; }
  IPtr<ISessionDeTravail> CreerSessionDeTravail(TGestionnaireInvocateursMultiples*, TNetBase*, IInterface*,
                                                int32_t) override {
    return Session;
  }
  IPtr<IInterface> GetFournisseurPatchsCorrectifs() override { return nullptr; }
  void ActiverNetBase(TNetBase*) override {}
  void ApresLectureNetBase(TNetBase*) override {}
  void FermetureNetBase(TNetBase*) override {}
  void AvantFermetureNetBase(TNetBase*) override {}
  // A registry without classes: enough for the base to read and write its
  // commands.
  IPtr<IListeNetFormatterClass> GetListeNetFormatterClass() override {
    return TListeNetFormatterClass::Creer<TListeNetFormatterClassVide>(nullptr);
  }
  IPtr<IInterface> GetObjetAInstaller(TNetBase*) override { return nullptr; }
  bool GetReponseBooleenne() override { return false; }
  void AvantReinitialisationNetBase(TNetBase*) override {}
  IPtr<IInterface> GetObjetFichier() override { return nullptr; }
  void RelierContexteSeulement(TNetBase*) override {}

  IPtr<TSessionDeTravailDeTest> Session = ql::Creer<TSessionDeTravailDeTest>();
};

// Records each array written, as it came.
class TEcrivainTrans : public TImplemente<TObjetInterfacable, IEcrivainDirectCommandesModifications> {
  QL_CLASSE(TEcrivainTrans, TObjetInterfacable)

 public:
  TEcrivainTrans() : TImplemente(true) {}
  void EcrireCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) override { Ecritures.push_back(ACommandes); }
  std::vector<std::vector<TypeCommandeSerialisee>> Ecritures;
};

class TNotifiantTrans : public TImplemente<TObjetInterfacable, INotifiantCommandesModifications> {
  QL_CLASSE(TNotifiantTrans, TObjetInterfacable)

 public:
  TNotifiantTrans() : TImplemente(true) {}
  void NotifierCommandes(std::vector<TypeCommandeSerialisee>& ACommandes, const TGUID& AIdSource) override {
    Notifications.push_back(ACommandes.size());
    Sources.push_back(AIdSource);
  }
  std::vector<size_t> Notifications;
  std::vector<TGUID> Sources;
};

// A loaded transactional base over a Xi base without tables of its own, with
// the table "Arts" and the item "NOTIFICATIONS", on AInterlocuteur (none when
// nil). Its recording writer and broadcaster are at hand, not installed.
struct TBaseArtsDeTest {
  explicit TBaseArtsDeTest(const IPtr<IInterlocuteur>& AInterlocuteur = nullptr) {
    auto baseXi = CreerBaseXi<TBaseXiVide>(0);
    BaseXi = baseXi.get();
    Base = CreerNetBase<TNetBaseTrans>(0, std::move(baseXi), false, Personnalisation, nullptr);
    Base->AjouterNetDonnee(CreerPossede<TNetXiArt>(Base.Get(), BaseXi, Table.Get(), String(u"Arts"), nullptr,
                                                   std::vector<uint32_t>{1}, 40, false, TypeInfosArticle{}));
    Base->AjouterNetDonnee(CreerPossede<TNetDonneeNotification>(Base.Get(), BaseXi));
    Base->InclureEtat(kEtatNetBaseChargee);
    if (AInterlocuteur) Base->SetInterlocuteur(AInterlocuteur);
  }
  ~TBaseArtsDeTest() {
    Base->SetTransactionCourante(nullptr);
    Base->SetInterlocuteur(nullptr);
  }
  TBaseArtsDeTest(const TBaseArtsDeTest&) = delete;
  TBaseArtsDeTest& operator=(const TBaseArtsDeTest&) = delete;

  // The names of the articles, in number order.
  std::vector<String> Noms() const {
    std::vector<String> noms;
    for (uint32_t numero : Table->GetNumerosArticles()) {
      TArt article;
      Table->LireArticle(numero, article);
      noms.push_back(article.Nom);
    }
    return noms;
  }

  IPtr<TPersonnalisationTrans> Personnalisation = ql::Creer<TPersonnalisationTrans>();
  IPtr<TEcrivainTrans> Ecrivain = ql::Creer<TEcrivainTrans>();
  IPtr<TNotifiantTrans> Notifiant = ql::Creer<TNotifiantTrans>();
  // Before the base: its body is the table's persistence until the base goes.
  IPtr<TXiArt> Table = ql::Creer<TXiArt>();
  TBaseXiVide* BaseXi = nullptr;
  IPtr<TNetBaseTrans> Base;
};

}  // namespace ql::tests
