/*
 * Lets a user secure an account (password, PIN, login, known connection sources) and lets support
 * staff reset it, by passing each call to the manager attached to the caller's session. Checks and
 * reads return the manager's answer directly. Changes are started with a callback and go through
 * RepondreApresCallback, which sends the client's answer once the callback has finished, or blocks
 * when the call is made in-process. The staff operations need an order of calls: the challenge is
 * fetched, signed by the client, then sent back with the request.
 */
#include "controller/servicesdistants/ServiceGestionSecurisationCompte.h"

#include <type_traits>
#include <utility>

#include "controller/securisationcompte/GestionSecurisationCompteServeur.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/base/Format.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ReponseDifferee.h"
#include "framework/texte/FluxTexte.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceGestionSecurisationCompte)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceGestionSecurisationCompte)

IPtr<TInfoServiceInvocable> InfoServiceGestionSecurisationCompte() {
  // Built with Create where the other services use Partagee, because the loop below modifies the
  // description.
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceGestionSecurisationCompte>();
  // These methods are exempted from the authentication check because they serve the step in which
  // the session is not yet validated; two of them, EnregistrerChoixUtilisateur and
  // IgnorerActionsDoubleAuthentificationPosteEmploye, end that step through AffecterValide.
  // Methods are found by text, so renaming one in the interface means changing it here too, and
  // the compiler will not point it out. A method absent from the list keeps its default
  // authorisations.
  for (const char16_t* methode :
       {u"DemanderReinitialisationCodePIN", u"VerifierCodeReinitialisationPIN", u"VerifierCodePIN",
        u"NouveauMotDePasseIdentiqueALAncien", u"LibellesSourceConnexionDejaConnus", u"EnregistrerChoixUtilisateur",
        u"IgnorerActionsDoubleAuthentificationPosteEmploye"})
    info->MethodeParNom(methode)->AutorisationsSpeciales = kOptionSansVerificationAuthentification;
  return info;
}

// ---- TCallbackReinitialisationMdpPin ----

TCallbackReinitialisationMdpPin::TCallbackReinitialisationMdpPin(IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(std::move(AHorloge)) {}

// The reset operation stores the new password here and TableReinitialisationSAV reads it back once
// the callback has finished. The lock lets the two happen on different threads, and Dupliquer
// gives the callback a copy of its own.
void TCallbackReinitialisationMdpPin::SetMotDePasseInitial(const TypeMotDePasseOffusque& AMdp) {
  platform::TPriseMutex prise(FVerrouInitiaux);
  FMotDePasseInitial = AMdp.Dupliquer();
}

void TCallbackReinitialisationMdpPin::SetCodePINInitial(const TypeMotDePasseOffusque& APin) {
  platform::TPriseMutex prise(FVerrouInitiaux);
  FCodePINInitial = APin.Dupliquer();
}

// The returned copy is built before the lock is released at the end of the scope, so a setter on
// another thread cannot change the value halfway through the duplication.
TypeMotDePasseOffusque TCallbackReinitialisationMdpPin::GetMotDePasseInitial() {
  platform::TPriseMutex prise(FVerrouInitiaux);
  return FMotDePasseInitial.Dupliquer();
}

TypeMotDePasseOffusque TCallbackReinitialisationMdpPin::GetCodePINInitial() {
  platform::TPriseMutex prise(FVerrouInitiaux);
  return FCodePINInitial.Dupliquer();
}

// ---- TServiceGestionSecurisationCompte ----

namespace {

// One row of the support reset's table: the label, and a read-only field
// showing AValeur (escaped for the attribute), an empty cell when nil.
String LigneReinitialisationSAV(StringView ALibelle, const TypeMotDePasseOffusque* AValeur) {
  String champ;
  if (AValeur != nullptr) {
    // Three cases: a null pointer leaves the cell empty, an undefined value shows an empty field,
    // and a defined value shows its text.
    String clair = AValeur->EstDefinie() ? AValeur->GetValeur() : String();
    // Without the escaping, a quote inside a password would close the value attribute early and
    // the staff would read a truncated password.
    String echappe = EncoderEntitesHtml(clair, true);
    champ = Format(u"<input type=\"text\" value=\"%s\" readonly style=\"color: blue; font-size: 9pt; "
                   u"font-weight: bold;\"/>",
                   echappe);
    // Both plain copies are wiped as soon as the field's markup is built, and the markup itself
    // once it has been placed in the row.
    EffacerTamponSecret(clair);
    EffacerTamponSecret(echappe);
  }
  String ligne = Format(u"<tr><td>%s :</td><td>%s</td></tr>", ALibelle, champ);
  EffacerTamponSecret(champ);
  return ligne;
}

// The table shown to the staff once a support reset is done.
String TableReinitialisationSAV(TCallbackReinitialisationMdpPin& ACallback, bool AChangementMotDePasse,
                                bool AChangementCodePIN, bool ASuppressionSourcesConnexion) {
  // The rows follow what was requested, in a fixed order. A password change together with the
  // removal of connection sources gives two rows, password first, and no flag at all gives an
  // empty table.
  String table = u"<table>";
  if (AChangementMotDePasse) {
    // The copy is a named local so that the pointer passed to LigneReinitialisationSAV stays valid
    // throughout the call.
    const TypeMotDePasseOffusque motDePasse = ACallback.GetMotDePasseInitial();
    table += LigneReinitialisationSAV(ChargerChaineRessource(ServiceGestionSecurisationCompte_RS_NouveauMotDePasse),
                                      &motDePasse);
  }
  if (AChangementCodePIN) {
    const TypeMotDePasseOffusque codePIN = ACallback.GetCodePINInitial();
    table += LigneReinitialisationSAV(ChargerChaineRessource(ServiceGestionSecurisationCompte_RS_NouveauCodePIN),
                                      &codePIN);
  }
  if (ASuppressionSourcesConnexion) {
    // There is no value to show for a removal, so the null pointer yields a row with the label
    // alone.
    table += LigneReinitialisationSAV(
        ChargerChaineRessource(ServiceGestionSecurisationCompte_RS_SuppressionSourcesConnexion), nullptr);
  }
  table += u"</table>";
  return table;
}

}  // namespace

TServiceGestionSecurisationCompte::TServiceGestionSecurisationCompte(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IAttente> AAttente, IPtr<IHorlogeTicks> AHorloge, int32_t ADelaiAttente)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FAttente(std::move(AAttente)),
      FHorloge(std::move(AHorloge)),
      FDelaiAttente(ADelaiAttente) {}

// Uses the adjusted description and not a plain one, otherwise the methods of the securing step
// would lose their exemption. All client kinds are accepted.
void TServiceGestionSecurisationCompte::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceGestionSecurisationCompte(),
                                                                         kTousTypesClients, false));
}

// The manager is looked up through the session at each call and is not kept in a field, because it
// belongs to one session while the service answers for whichever session is current.
IPtr<IGestionSecurisationCompteServeur> TServiceGestionSecurisationCompte::Gestion() const {
  const IPtr<ISessionUtilisateur> session = GetSession();
  // Must come before the session is dereferenced below: a call without a session is refused here
  // as a lack of rights.
  VerifierDroit(session != nullptr);
  // The manager is a permanent extension of the session, where the session's
  // annex data look for it.
  return session->GetExtensions().Get<IGestionSecurisationCompteServeur>(false);
}

// Blocks the calling thread, for at most FDelaiAttente. Used only on the in-process path of
// RepondreApresCallback; remote calls have the same delay set on their deferred answer.
void TServiceGestionSecurisationCompte::Attendre(ICallbackStatutOperationResult& ACallback) const {
  ACallback.Attendre(FAttente, nullptr, FDelaiAttente);
}

// Starts AOperation, then has AReponse build the result from the finished callback. AOperation
// runs before this method returns, so it may capture locals by reference. AReponse may run long
// after the return, so whatever it captures must be held by value or by a counted pointer.
template <class R, class C, class FOperation, class FReponse>
R TServiceGestionSecurisationCompte::RepondreApresCallback(const IPtr<C>& ACallback, FOperation&& AOperation,
                                                           FReponse AReponse) {
  // Whether this is empty selects the path: an empty one means there is no remote client to answer
  // later, so the method waits and returns the real result itself.
  TReponseDifferee reponse = PrendreReponseDifferee();
  std::forward<FOperation>(AOperation)();
  if (!reponse) {
    // Called in-process: nothing serves other calls meanwhile anyway.
    Attendre(*ACallback);
    return AReponse(*ACallback);
  }
  // Bounds the remote wait by the same delay as the in-process one; the client receives the
  // timeout message if the callback has not finished by then.
  reponse.DefinirDelai(FDelaiAttente, CallbackAvecAttente_RS_DelaiAttenteDepasse);
  // Run by the callback itself (it is alive then), on the main thread.
  C* const callback = ACallback.Get();
  // Ends the deferred answer in one of three ways: with the callback's error message, with the
  // result of AReponse, or with the exception AReponse raised. On failure AReponse is not run, so
  // follow-up work such as validating the session does not happen.
  auto terminer = [reponse, AReponse](C& ACallbackFini) mutable {
    if (ACallbackFini.GetEchec()) {
      reponse.TerminerEnEchec(Exception(ACallbackFini.GetMessageErreur()));
      return;
    }
    // This code is run by the callback or by the main loop, with no service call above it to
    // receive an exception, so errors are turned into a failed answer here.
    try {
      // The choice has to be made at compile time: with a void R there is no value to hand to
      // Terminer, and the other branch would not compile.
      if constexpr (std::is_void_v<R>) {
        AReponse(ACallbackFini);
        reponse.Terminer();
      } else {
        reponse.Terminer(AReponse(ACallbackFini));
      }
    } catch (const std::exception& e) {
      reponse.TerminerEnEchec(e);
    }
  };
  // The function is stored in the callback, so it captures a plain pointer: a counted one would
  // make the callback own itself and never be released. The operation has already been started, so
  // the callback may have finished by now, and the code relies on ApresFin running the function in
  // that case too.
  ACallback->ApresFin([callback, terminer]() mutable {
    if (TBouclePrincipale::EstThreadPrincipal()) {
      terminer(*callback);
      return;
    }
    // AReponse works on session state and must run on the main thread, so a callback finishing
    // elsewhere posts the work. The counted pointer taken here keeps the callback alive until the
    // main loop runs it, after the finishing thread may have let go of it.
    TBouclePrincipale::Poster([garde = IPtr<C>(callback), terminer]() mutable { terminer(*garde); });
  });
  // An empty value that only satisfies the signature; the client's answer is the one sent later
  // through the deferred response.
  return R();
}

// Form of RepondreApresCallback for changes without a result. AApres is optional and is moved into
// the response function because it may run after this method has returned; callers must therefore
// not capture locals by reference in it, although they may in AOperation.
template <class F>
void TServiceGestionSecurisationCompte::AppelerEtAttendre(F&& AOperation, std::function<void()> AApres) {
  const IPtr<TCallbackAvecAttente> callback = Creer<TCallbackAvecAttente>(FHorloge);
  RepondreApresCallback<void>(
      callback, [&] { std::forward<F>(AOperation)(IPtr<ICallbackStatutOperation>(callback)); },
      [apres = std::move(AApres)](TCallbackAvecAttente&) {
        if (apres) apres();
      });
}

void TServiceGestionSecurisationCompte::DemanderReinitialisationCodePIN() {
  QL_VERIFIER_SEQUENCE(FSequence);
  Gestion()->DemanderReinitialisationCodePIN();
}

bool TServiceGestionSecurisationCompte::VerifierCodeReinitialisationPIN(const TypeMotDePasseOffusque& ACodeReinitPIN) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The same manager receives the request, is given to the callback and is read for the result, so
  // it is fetched once. There is no wait in between: the value returned is the one the manager
  // holds when the request comes back.
  const IPtr<IGestionSecurisationCompteServeur> gestion = Gestion();
  gestion->DemanderVerificationCodeReinitialisation(
      ACodeReinitPIN, IPtr<ICallbackVerifierCodeReinitialisationPIN>(
                          Creer<TCallbackVerifierCodeReinitialisationPIN>(gestion)));
  return gestion->GetResultatVerificationCodeReinitialisation();
}

bool TServiceGestionSecurisationCompte::VerifierCodePIN(const TypeMotDePasseOffusque& ACodePIN) {
  QL_VERIFIER_SEQUENCE(FSequence);
  return Gestion()->VerifierCodePINSaisi(ACodePIN);
}

bool TServiceGestionSecurisationCompte::NouveauMotDePasseIdentiqueALAncien(const TypeMotDePasseOffusque& AMotDePasse) {
  QL_VERIFIER_SEQUENCE(FSequence);
  return Gestion()->NouveauMotDePasseIdentiqueALAncien(AMotDePasse);
}

bool TServiceGestionSecurisationCompte::LibellesSourceConnexionDejaConnus(
    const TypeMotDePasseOffusque& ALibelleSysteme, const TypeMotDePasseOffusque& ALibelleSaisi) {
  QL_VERIFIER_SEQUENCE(FSequence);
  return Gestion()->LibellesSourceConnexionDejaConnus(ALibelleSysteme, ALibelleSaisi);
}

void TServiceGestionSecurisationCompte::EnregistrerChoixUtilisateur(
    const TypeInfosSecurisationCompte& AInfosSecurisationCompte) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Captured by reference in the operation, which runs at once, but by value in the follow-up,
  // whose copy keeps the manager alive until the deferred answer is completed.
  const IPtr<IGestionSecurisationCompteServeur> gestion = Gestion();
  // Only once the answers are recorded: a failure leaves the session limited
  // to the account-securing step.
  AppelerEtAttendre(
      [&](const IPtr<ICallbackStatutOperation>& ACallback) {
        gestion->AppliquerSecurisation(ACallback, AInfosSecurisationCompte);
      },
      [gestion] { gestion->AffecterValide(true); });
}

void TServiceGestionSecurisationCompte::IgnorerActionsDoubleAuthentificationPosteEmploye(
    const std::vector<uint8_t>& ADefiSigne) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const IPtr<IGestionSecurisationCompteServeur> gestion = Gestion();
  // The order matters: a signature that does not hold raises here, and the session is then not
  // marked as valid by the next line.
  gestion->VerifierSignatureDefi(ADefiSigne);
  gestion->AffecterValide(true);
}

TypeInfosSaisiePreferencesSecurisationCompte TServiceGestionSecurisationCompte::GetInfosPourSaisiePreferences() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return Gestion()->GetInfosPourSaisiePreferences();
}

// Like the other preference changes below, this passes no follow-up to AppelerEtAttendre: the
// client is answered when the operation finishes, and the session's validated state is not
// touched.
void TServiceGestionSecurisationCompte::AffecterModeDoubleAuthentification(TypeModeGestionDoubleAuthentification AMode) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const IPtr<IGestionSecurisationCompteServeur> gestion = Gestion();
  AppelerEtAttendre([&](const IPtr<ICallbackStatutOperation>& ACallback) {
    gestion->AffecterModeDoubleAuthentification(ACallback, AMode);
  });
}

void TServiceGestionSecurisationCompte::AffecterCodePIN(const TypeMotDePasseOffusque& ACodePIN) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const IPtr<IGestionSecurisationCompteServeur> gestion = Gestion();
  AppelerEtAttendre([&](const IPtr<ICallbackStatutOperation>& ACallback) {
    gestion->AffecterCodePINPreferences(ACallback, ACodePIN);
  });
}

// The source is designated by its kind together with its system identifier; ALibelleSaisi is the
// new label and plays no part in finding it.
void TServiceGestionSecurisationCompte::RenommerSourceConnexionConnue(TypeGenreSourceConnexion AGenreSource,
                                                                      const TypeMotDePasseOffusque& AIdentifiantSysteme,
                                                                      const TypeMotDePasseOffusque& ALibelleSaisi) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const IPtr<IGestionSecurisationCompteServeur> gestion = Gestion();
  AppelerEtAttendre([&](const IPtr<ICallbackStatutOperation>& ACallback) {
    gestion->RenommerSourceConnexionConnue(ACallback, AGenreSource, AIdentifiantSysteme, ALibelleSaisi);
  });
}

// Designates the source by the same pair as RenommerSourceConnexionConnue, so the label the user
// typed is not needed.
void TServiceGestionSecurisationCompte::SupprimerSourceConnexionConnue(
    TypeGenreSourceConnexion AGenreSource, const TypeMotDePasseOffusque& AIdentifiantSysteme) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const IPtr<IGestionSecurisationCompteServeur> gestion = Gestion();
  AppelerEtAttendre([&](const IPtr<ICallbackStatutOperation>& ACallback) {
    gestion->SupprimerSourceConnexionConnue(ACallback, AGenreSource, AIdentifiantSysteme);
  });
}

bool TServiceGestionSecurisationCompte::VerifierMotDePasseActuel(const TypeMotDePasseOffusque& AMotDePasse) {
  QL_VERIFIER_SEQUENCE(FSequence);
  return Gestion()->VerifierMotDePasseActuel(AMotDePasse);
}

void TServiceGestionSecurisationCompte::AffecterMotDePassePersonnalise(const TypeMotDePasseOffusque& AMotDePasse) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const IPtr<IGestionSecurisationCompteServeur> gestion = Gestion();
  AppelerEtAttendre([&](const IPtr<ICallbackStatutOperation>& ACallback) {
    gestion->PersonnaliserMotDePasse(ACallback, AMotDePasse);
  });
}

bool TServiceGestionSecurisationCompte::ControlerNouveauLogin(const TypeLoginOffusque& ANouveauLogin,
                                                              String& AMessageErreur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Cleared first so that a string reused by the caller does not show the error of an earlier
  // attempt next to a successful check.
  AMessageErreur.clear();
  return Gestion()->ControlerNouveauLogin(ANouveauLogin, AMessageErreur);
}

void TServiceGestionSecurisationCompte::ModifierLogin(const TypeLoginOffusque& ALogin) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const IPtr<IGestionSecurisationCompteServeur> gestion = Gestion();
  AppelerEtAttendre(
      [&](const IPtr<ICallbackStatutOperation>& ACallback) { gestion->ModifierLogin(ACallback, ALogin); });
}

// First step of the staff operations: the bytes returned here are signed by the client and come
// back as ADefiSigne, which the same session's manager verifies.
std::vector<uint8_t> TServiceGestionSecurisationCompte::RecupererDefiEmployeASigner() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return Gestion()->GetDefi();
}

String TServiceGestionSecurisationCompte::ModificationMotDePassePINSurDemandeSAV(
    bool AChangementMotDePasse, bool AChangementCodePIN, bool ASuppressionSourcesConnexion,
    const std::vector<uint8_t>& ADefiSigne) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const IPtr<IGestionSecurisationCompteServeur> gestion = Gestion();
  // Nothing is asked of the user base before the staff's signature holds;
  // the account securing stays as it is.
  gestion->VerifierSignatureDefi(ADefiSigne);
  const IPtr<TCallbackReinitialisationMdpPin> callback = Creer<TCallbackReinitialisationMdpPin>(FHorloge);
  // The two lambdas capture differently on purpose. The first runs immediately and uses
  // references; the second builds the table once the reset is over, possibly after this method has
  // returned, so the three flags are copied. A remote client gets the table through the deferred
  // answer, an in-process caller as the return value.
  return RepondreApresCallback<String>(
      callback,
      [&] {
        gestion->ModificationMotDePassePINSurDemandeSAV(IPtr<ICallbackReinitialisationMdpPin>(callback),
                                                        AChangementMotDePasse, AChangementCodePIN,
                                                        ASuppressionSourcesConnexion);
      },
      [AChangementMotDePasse, AChangementCodePIN, ASuppressionSourcesConnexion](TCallbackReinitialisationMdpPin& AFini) {
        return TableReinitialisationSAV(AFini, AChangementMotDePasse, AChangementCodePIN,
                                        ASuppressionSourcesConnexion);
      });
}

}  // namespace ql
