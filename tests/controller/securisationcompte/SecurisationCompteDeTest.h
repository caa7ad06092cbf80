// Test helpers of account securing: a manager over a real user base (the
// user's record, its known devices, a real reconnection-token store), a
// modifier that records each call and answers through the callbacks it is
// given, and a user-base manager whose option flag a test sets.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/securisationcompte/GestionSecurisationCompteServeur.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/Exception.h"
#include "framework/objets/ObjetInterfacable.h"
#include "security/securisationcompte/MemorisationJetonReconnexionAutoDoubleAuth.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test {

// A security mail as the modifier was asked to create it.
struct TCourrielSecuriteDeTest {
  // CreerNotificationApplicative fills this struct by position. Swapping the two texts would still
  // compile, and titles would be compared with messages.
  String Titre;
  String Message;
  bool AnalyseSecurite = false;
};

// The PIN lock-out delay setting (minutes) given for the time it lives.
class TReglageDureeVerrouillageDeTest {
 public:
  // FAncien takes the current value in the initialiser list, before the body overwrites it. With a
  // setting of 15 and an object made with 1, the delay is 1 until the end of the scope, then 15
  // again. Objects that overlap must end in the reverse order of their creation, as nested scopes
  // do.
  explicit TReglageDureeVerrouillageDeTest(int32_t AMinutes)
      : FAncien(OptionsCommunProduits().DureeVerrouillageCodePIN) {
    OptionsCommunProduits().DureeVerrouillageCodePIN = AMinutes;
  }
  ~TReglageDureeVerrouillageDeTest() { OptionsCommunProduits().DureeVerrouillageCodePIN = FAncien; }
  // A copy would restore the old value a second time, at its own end, possibly over a setting
  // given since.
  TReglageDureeVerrouillageDeTest(const TReglageDureeVerrouillageDeTest&) = delete;
  TReglageDureeVerrouillageDeTest& operator=(const TReglageDureeVerrouillageDeTest&) = delete;

 private:
  int32_t FAncien;
};

// Records every call (its name in Appels); the recording operations report
// success through their status callback, or, when Refus is set, the user
// base's refusal (a change rolled back); a reset code is right when it is
// CodeReinitAttendu.
class TModificateurDeTest : public TImplemente<TObjetInterfacable, IModificationSecurisationCompteServeurBase> {
  QL_CLASSE(TModificateurDeTest, TObjetInterfacable)

 public:
  TModificateurDeTest() : TImplemente(true) {}

  // The call and its data are stored before the answer is given, so a refused recording is kept
  // too, and whatever the callback triggers comes after it in Appels.
  void EnregistrerChoixUtilisateur(const IPtr<ICallbackStatutOperation>& ACallback,
                                   const TypeInfosSecurisationCompte& AInfos) override {
    Appels.push_back("EnregistrerChoixUtilisateur");
    Enregistrements.push_back(AInfos);
    Repondre(ACallback);
  }
  // Reports success even when Refus is set, as the renaming below does. The number is written as
  // received: a device the manager did not find arrives as 0 and gives
  // "SupprimerSourceConnexionConnue 0".
  void SupprimerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback, uint32_t ANumero) override {
    Appels.push_back("SupprimerSourceConnexionConnue " + std::to_string(ANumero));
    if (ACallback) ACallback->SignalerSucces();
  }
  // The password follows the name after a space, in clear, so that a test can compare the value
  // that was handed over.
  void AffecterMotDePassePersonnalise(const IPtr<ICallbackStatutOperation>& ACallback,
                                      const TypeMotDePasseOffusque& AMotDePasse) override {
    Appels.push_back("AffecterMotDePassePersonnalise " + StringVersUtf8(AMotDePasse.GetValeur()));
    Repondre(ACallback);
  }
  void ModifierLogin(const IPtr<ICallbackStatutOperation>& ACallback, const TypeLoginOffusque& ALogin) override {
    Appels.push_back("ModifierLogin " + StringVersUtf8(ALogin.GetValeur()));
    Repondre(ACallback);
  }
  // Only the name of the call is kept; the kind and the encrypted texts are ignored, so a test
  // cannot tell from Appels which device was renamed.
  void RenommerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback, TypeGenreSourceConnexion,
                                     const TypeChaineChiffree&, const TypeChaineChiffree&) override {
    Appels.push_back("RenommerSourceConnexionConnue");
    if (ACallback) ACallback->SignalerSucces();
  }
  void MettreAJourDateDerniereConnexion(uint32_t ANumero) override {
    Appels.push_back("MettreAJourDateDerniereConnexion " + std::to_string(ANumero));
  }
  // The outcome of a recording: success, or Refus.
  void Repondre(const IPtr<ICallbackStatutOperation>& ACallback) const {
    // The answer comes at once, within the call of the operation. Refus is read at that moment, so
    // a test can set or empty it between two calls. Without a callback nothing is reported, but
    // the call has already been recorded.
    if (!ACallback) return;
    if (Refus.empty())
      ACallback->SignalerSucces();
    else
      ACallback->SignalerEchec(Refus);
  }
  void CreerNotificationApplicative(const String& ATitre, const String& AMessage, bool AAnalyseSecurite) override {
    Appels.push_back("CreerNotificationApplicative");
    Courriels.push_back({ATitre, AMessage, AAnalyseSecurite});
  }
  void DemanderReinitialisationCodePIN() override { Appels.push_back("DemanderReinitialisationCodePIN"); }
  void VerifierCodeReinitialisationPIN(const TypeMotDePasseOffusque& ACodeReinit,
                                       const IPtr<ICallbackVerifierCodeReinitialisationPIN>& ACallback) override {
    Appels.push_back("VerifierCodeReinitialisationPIN");
    // An error message has priority over the comparison: when MessageVerification is set, even the
    // right code ends in SurErreur. Otherwise "735942" answers true and any other code false,
    // unless the test has changed CodeReinitAttendu. The code received is not recorded.
    if (!ACallback) return;
    if (!MessageVerification.empty())
      ACallback->SurErreur(MessageVerification);
    else
      ACallback->SurVerificationTerminee(ACodeReinit.GetValeur() == CodeReinitAttendu);
  }
  void ModificationMotDePassePINSurDemandeSAV(const IPtr<ICallbackReinitialisationMdpPin>& ACallback,
                                              bool AChangementMotDePasse, bool AChangementCodePIN,
                                              bool ASuppressionSourcesConnexion) override {
    // The three flags become three digits in the order of the parameters: password and devices
    // without the PIN gives "101".
    Appels.push_back(std::string("ModificationMotDePassePINSurDemandeSAV ") + (AChangementMotDePasse ? "1" : "0") +
                     (AChangementCodePIN ? "1" : "0") + (ASuppressionSourcesConnexion ? "1" : "0"));
    // The same initial PIN is returned whatever the flags are, also when no PIN change was asked
    // for.
    if (ACallback) ACallback->SetCodePINInitial(TypeMotDePasseOffusque(u"246824"));
  }

  // One list for all the operations, so their relative order can be checked. Enregistrements and
  // Courriels hold only the data of their own calls.
  std::vector<std::string> Appels;
  std::vector<TypeInfosSecurisationCompte> Enregistrements;
  std::vector<TCourrielSecuriteDeTest> Courriels;
  String CodeReinitAttendu = u"735942";
  String MessageVerification;  // not empty: the check fails with it
  String Refus;                // not empty: the recordings fail with it
};

// Counts the outcomes reported through a status callback.
class TStatutDeTest : public TImplemente<TObjetInterfacable, ICallbackStatutOperation> {
  QL_CLASSE(TStatutDeTest, TObjetInterfacable)

 public:
  TStatutDeTest() : TImplemente(true) {}
  // Counting instead of keeping a flag lets a test notice an operation that answers twice.
  void SignalerSucces() override { ++Succes; }
  void SignalerEchec(const String& AMessage) override { Echecs.push_back(AMessage); }
  // The code is dropped: both kinds of failure end in the same list, in the order they come.
  void SignalerEchecCode(int32_t, const String& AMessage) override { Echecs.push_back(AMessage); }
  int Succes = 0;
  std::vector<String> Echecs;
};

// Records the blacklisting reports, "PIN 1", "REINIT 0"...
class TBlacklistageDeTest : public TImplemente<TObjetInterfacable, IGestionBlacklistageDoubleAuthentification> {
  QL_CLASSE(TBlacklistageDeTest, TObjetInterfacable)

 public:
  TBlacklistageDeTest() : TImplemente(true) {}
  // A wrong PIN followed by the right one leaves "PIN 0", "PIN 1"; the reset codes go into the
  // same list, so the order between the two kinds is kept.
  void ResultatVerificationCodePIN(bool ASucces) override { Rapports.push_back(ASucces ? "PIN 1" : "PIN 0"); }
  void ResultatVerificationCodeReinitPIN(bool ASucces) override {
    Rapports.push_back(ASucces ? "REINIT 1" : "REINIT 0");
  }
  std::vector<std::string> Rapports;
};

// The user-base manager of the tests with its option flag settable.
class TGestionBUOptionDeTest : public TGestionBaseUtilisateursDeTest {
  QL_CLASSE(TGestionBUOptionDeTest, TGestionBaseUtilisateursDeTest)

 public:
  using TGestionBaseUtilisateursDeTest::TGestionBaseUtilisateursDeTest;
  // Read at each call, so a test can change Option while the object is already in use.
  bool GetOptionCreation() override { return Option; }
  bool Option = false;
};

// The manager of one user of a real user base: the user's record, the known
// devices of the base and the token store given. The user key of the token
// store is the user's number in decimal, the analyser's "base-<number>".
class TGestionSecurisationCompteDeTest final : public TGestionSecurisationCompteServeur {
  QL_CLASSE(TGestionSecurisationCompteDeTest, TGestionSecurisationCompteServeur)

 public:
  // AUtilisateur is the article number in the user table. AJetons is borrowed and may be null: no
  // token is then known and none is stored. When given, it must outlive this manager.
  TGestionSecurisationCompteDeTest(TParametresGestionSecurisationCompte AParametres, uint32_t AUtilisateur,
                                   TMemorisationJetonReconnexionAutoDoubleAuth* AJetons)
      : TGestionSecurisationCompteServeur(std::move(AParametres)), FUtilisateur(AUtilisateur), FJetons(AJetons) {}
  // Called here and not left to the base class: once this destructor has ended, virtual calls no
  // longer reach the overrides below, nor are the user number and the token store still there.
  ~TGestionSecurisationCompteDeTest() override { TerminerConnexion(); }

  // The labels are encrypted first and compared with the stored ones in that form. The search is
  // limited to this user and to the kind of device in the parameters; 0 means that no device has
  // both labels.
  bool LibellesSourceConnexionDejaConnus(const TypeMotDePasseOffusque& ALibelleSysteme,
                                         const TypeMotDePasseOffusque& ALibelleSaisi) override {
    auto* connues = Connues();
    return connues->ChercherNumeroParLibelles(FUtilisateur, GetParametres().GenreSource,
                                              connues->ChiffrerChaine(ALibelleSysteme.GetValeur()),
                                              connues->ChiffrerChaine(ALibelleSaisi.GetValeur())) != 0;
  }
  // Only encrypts the texts and passes them on. The base is not changed here; what happens next is
  // up to the modifier, TModificateurDeTest for instance only records the call.
  void RenommerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback, TypeGenreSourceConnexion AGenre,
                                     const TypeMotDePasseOffusque& AIdentifiantSysteme,
                                     const TypeMotDePasseOffusque& ALibelleSaisi) override {
    auto* connues = Connues();
    GetParametres().Modificateur->RenommerSourceConnexionConnue(
        ACallback, AGenre, connues->ChiffrerChaine(AIdentifiantSysteme.GetValeur()),
        connues->ChiffrerChaine(ALibelleSaisi.GetValeur()));
  }
  void SupprimerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback, TypeGenreSourceConnexion AGenre,
                                      const TypeMotDePasseOffusque& AIdentifiantSysteme) override {
    auto* connues = Connues();
    // The device is designated by its number from here on. An unknown identifier gives 0, which is
    // passed on without a check.
    GetParametres().Modificateur->SupprimerSourceConnexionConnue(
        ACallback, connues->ChercherNumero(FUtilisateur, AGenre, connues->ChiffrerChaine(AIdentifiantSysteme.GetValeur())));
  }
  bool ControlerNouveauLogin(const TypeLoginOffusque& ANouveauLogin, String& AMessageErreur) override {
    return Utilisateur().SecretAuthentification.ControlerNouveauLogin(ANouveauLogin, AMessageErreur, true);
  }

 protected:
  bool PersonnalisationMotDePasseNecessaire(TypeRaisonPersonnalisationMotDePasse& ARaison) override {
    return PersonnalisationSelonSecret(Utilisateur().SecretAuthentification, ARaison);
  }
  TypeModeGestionDoubleAuthentification GetModeDoubleAuthentification() override {
    return Utilisateur().GestionDoubleAuthentification.Mode;
  }
  // Tries the current identifier, then the former ones in their order, and stops at the first
  // device found. It then returns false, with the typed label decrypted into ALibelleSaisi; when
  // nothing matches it returns true and leaves ALibelleSaisi as it was.
  bool SourceConnexionInconnue(TypeMotDePasseOffusque& ALibelleSaisi) override {
    auto* connues = Connues();
    // Pointers into the parameters, which avoids duplicating the identifiers; they are valid only
    // as long as the parameters are not changed.
    std::vector<const TypeMotDePasseOffusque*> identifiants{&GetParametres().IdentifiantSysteme};
    for (const auto& ancien : GetParametres().AnciensIdentifiantsSysteme) identifiants.push_back(&ancien);
    for (const TypeMotDePasseOffusque* identifiant : identifiants) {
      // Undefined and empty identifiers are passed over before any encryption, so a blank one is
      // never searched for as if it were a device.
      if (!identifiant->EstDefinie() || identifiant->GetValeur().empty()) continue;
      const uint32_t numero = connues->ChercherNumero(FUtilisateur, GetParametres().GenreSource,
                                                      connues->ChiffrerChaine(identifiant->GetValeur()));
      if (numero == 0) continue;
      TypeSourceConnexionConnue source;
      if (!connues->LireArticle(numero, source)) continue;
      ALibelleSaisi = TypeMotDePasseOffusque(connues->DechiffrerChaine(source.LibelleSaisi));
      // Uses the number of the device found, also when a former identifier led to it. A test sees
      // this call in Appels even though the method reads like a plain question.
      GetParametres().Modificateur->MettreAJourDateDerniereConnexion(numero);
      return false;
    }
    return true;
  }
  bool JetonReconnexionConnu(const TypeMotDePasseOffusque& AJeton) override {
    return FJetons != nullptr && FJetons->EstUnJetonConnu(Cle(), AJeton);
  }
  // The PIN counts as set when its hash is not empty; the two-factor mode plays no part in it.
  bool CodePINRenseigne() override { return !Utilisateur().GestionDoubleAuthentification.EmpreinteCodePIN.IsEmpty(); }
  String GetNomUtilisateur() override { return Utilisateur().Nom; }
  TypeLoginOffusque GetLoginUtilisateur() override { return Utilisateur().SecretAuthentification.Login.Dupliquer(); }
  void MemoriserJetonReconnexion(const TypeMotDePasseOffusque& AJeton) override {
    // Incremented before the store is tested, so the count also rises when the manager was given
    // no store.
    if (CompteurMemorisations != nullptr) ++*CompteurMemorisations;
    if (FJetons != nullptr) FJetons->AjouterJeton(Cle(), AJeton);
  }
  String GetCleUtilisateurAnalyse() override { return u"base-" + Cle(); }
  bool VerifierCodePIN(const TypeMotDePasseOffusque& ACodePIN) override {
    return Utilisateur().GestionDoubleAuthentification.VerifierCodePIN(ACodePIN,
                                                                       Utilisateurs()->GetFournisseurChiffreurs());
  }
  bool VerifierMotDePasse(const TypeMotDePasseOffusque& AMotDePasse) override {
    return Utilisateur().SecretAuthentification.VerifierMotDePasse(AMotDePasse);
  }
  // Finding the login on the user himself is accepted. For user 7, a search giving 0 or 7 passes,
  // and one giving 9 throws. The refusal is an exception, not a return value.
  void RefuserLoginDejaUtilise(const TypeLoginOffusque& ALogin) override {
    const uint32_t autre = Utilisateurs()->ChercherNumeroParLogin(ALogin);
    if (autre != 0 && autre != FUtilisateur) throw Exception(u"Login already used");
  }

 public:
  // Counts the tokens handed to the store, read after the manager is gone.
  int* CompteurMemorisations = nullptr;

 private:
  TXiUtilisateur* Utilisateurs() { return GetBaseUtilisateurs().GetTable<TXiUtilisateur>(); }
  TXiSourceConnexionConnue* Connues() { return GetBaseUtilisateurs().GetTable<TXiSourceConnexionConnue>(); }
  // Reads the record again at each call, so a change made in the base by a test is seen at the
  // next question. The result is a copy: altering it changes nothing in the base. If the user has
  // been deleted, each method that goes through here throws.
  TypeUtilisateur Utilisateur() {
    TypeUtilisateur utilisateur;
    if (!Utilisateurs()->LireArticle(FUtilisateur, utilisateur)) throw Exception(u"No such user");
    return utilisateur;
  }
  String Cle() const { return Utf8VersString(std::to_string(FUtilisateur)); }

  uint32_t FUtilisateur;
  TMemorisationJetonReconnexionAutoDoubleAuth* FJetons;
};

}  // namespace ql::test
