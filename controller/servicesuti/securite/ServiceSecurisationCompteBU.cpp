/*
 * Carries out the account-security requests of the session's user: password, login, two-factor
 * mode, PIN and known devices. Public methods enter through Operation, most of them by way of
 * OperationAvecCallback, which runs the steps in a transaction and reports the outcome to a
 * callback. The account to change comes from the session through NumeroAppelant, whereas a device
 * named by its number is read first and the right checked on its owner. Device records,
 * notification expiries and connection dates share the clock read by Maintenant. PIN reset codes
 * go through a store that exists only if the constructor could build it.
 */
#include "controller/servicesuti/securite/ServiceSecurisationCompteBU.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/notifications/I_ServicesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/securite/I_AbonneChangementSecurite.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/logins/GestionReinitialisationsCodePIN.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/invocation/sessions/I_QuiUtilisateurUTI.h"
#include "framework/invocation/sessions/Qui.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

// An obfuscated text enciphered with the base's cipher, its clear copy
// wiped whatever the outcome. A value never set is the empty text.
TypeChaineChiffree ChiffrerOffusqueSecurisationCompte(const TBaseXi& ABase, const TypeMotDePasseOffusque& AValeur) {
  String clair = AValeur.EstDefinie() ? AValeur.GetValeur() : String();
  try {
    // The result is held in a local so that the wipe comes after the enciphering, which needs the
    // clear text, and before the return.
    TypeChaineChiffree chiffree = ABase.ChiffrerChaine(clair);
    EffacerTamponSecret(clair);
    return chiffree;
  } catch (...) {
    // The clear copy is wiped on the failure path too, then the same exception goes on to the
    // caller.
    EffacerTamponSecret(clair);
    throw;
  }
}

// The length of the obfuscated value's text (0 for a value never set).
size_t LongueurOffusqueSecurisationCompte(const TypeMotDePasseOffusque& AValeur) {
  if (!AValeur.EstDefinie()) return 0;
  String clair = AValeur.GetValeur();
  // The length must be read before the wipe, which works on the same string.
  const size_t longueur = clair.size();
  EffacerTamponSecret(clair);
  return longueur;
}

// The acting party of the session: whether it is the server's
// administrator, its identifier and its mail address, as the store of PIN
// reset codes knows requests by. "Erreur inattendue" without a session.
struct TypeDemandeurCodePIN {
  uint8_t Genre = 0;
  uint32_t Ident = 0;
  String Email;
};

// Genre is 1 for the server's administrator and 0 for anyone else, so an administrator and a user
// who both have number 7 give (1, 7) and (0, 7). Asking for a code and verifying it must both
// build the requester here, or the store would be given two different identities.
TypeDemandeurCodePIN DemandeurCodePINSecurisationCompte(const TBaseXiUTI& ABase) {
  TQui* qui = ABase.GetQuiSessionCourante();
  if (qui == nullptr) throw Exception(ChargerChaineRessource(ServiceSecurisationCompteBU_RS_ErreurInattendue));
  return {static_cast<uint8_t>(qui->EstAdminServeur() ? 1 : 0), qui->GetIdentUtilisateur(), qui->GetEmail()};
}

}  // namespace

TServiceSecurisationCompteBU::TServiceSecurisationCompteBU(TListeProxiesServicesInvocables* AListeProxies,
                                                           TBaseXiUTI* ABase, TNetBase* ANetBase,
                                                           IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique,
                                                           IPtr<IGestionEnvoiMail> AEnvoiMail)
    : TImplemente(AListeProxies, ABase, ANetBase), FFabriqueInvocateurs(std::move(AFabrique)) {
  IPtr<IInformationApplication> information;
  // Both the mail service and the application information are needed. If either is missing the
  // pointer stays empty, the object is still built, and only the PIN reset operations fail, in
  // GestionCodes. The test on AEnvoiMail comes first, so the dictionary is not searched without
  // it.
  if (AEnvoiMail && ABase->GetDictionnaireExtensions().TryGet<IInformationApplication>(information))
    FGestionReinitialisationsCodePIN =
        Creer<TGestionReinitialisationsCodePIN>(std::move(AEnvoiMail), std::move(information));
}

void TServiceSecurisationCompteBU::DeclarerProxies() {
  // Its calls wait for their answer: a caller refused for want of the right
  // hears it, as the raised exception, since no callback will be called.
  DeclarerServiceUTI(InfoServiceSecurisationCompteBU(FFabriqueInvocateurs),
                     {{u"ANumeroSourceConnexion", GetBaseUTI()->GetTable<TXiSourceConnexionConnue>()}});
}

// A session that does not offer IQuiUtilisateurUTI and one whose number is 0 are treated alike:
// both raise. Callers can therefore use the result as a real user number without testing it.
// Called inside the steps of OperationAvecCallback, the failure reaches the callback instead of
// the remote caller.
uint32_t TServiceSecurisationCompteBU::NumeroAppelant() const {
  IPtr<IQuiUtilisateurUTI> utilisateur;
  const uint32_t numero =
      Supports<IQuiUtilisateurUTI>(GetBaseUTI()->GetQuiSessionCourante(), utilisateur) ? utilisateur->GetNumero() : 0;
  if (numero == 0) throw Exception(ChargerChaineRessource(ServiceSecurisationCompteBU_RS_ErreurInattendue));
  return numero;
}

TDateTime TServiceSecurisationCompteBU::Maintenant() const {
  return HorodatageUtcMsEnDateTime(LireHorloge(FHorloge), false);
}

TXiUtilisateur& TServiceSecurisationCompteBU::Utilisateurs() const { return *GetBaseUTI()->GetTable<TXiUtilisateur>(); }

TXiSourceConnexionConnue& TServiceSecurisationCompteBU::Sources() const {
  return *GetBaseUTI()->GetTable<TXiSourceConnexionConnue>();
}

// The one access to the code store: it turns the pointer left empty by the constructor into an
// exception, so callers never dereference null.
IGestionReinitialisationsCodePIN& TServiceSecurisationCompteBU::GestionCodes() const {
  if (!FGestionReinitialisationsCodePIN)
    throw Exception(ChargerChaineRessource(ServiceSecurisationCompteBU_RS_ErreurInattendue));
  return *FGestionReinitialisationsCodePIN;
}

// AMethode names the interface method, by which Operation knows the call being made. AEtapes runs
// at most once, inside the transaction, and signals failure only by throwing an Exception;
// anything it returns is ignored.
template <auto AMethode, class F>
void TServiceSecurisationCompteBU::OperationAvecCallback(const IPtr<ICallbackStatutOperation>& ACallback,
                                                         F&& AEtapes) {
  Operation<AMethode>({}, [&] {
    try {
      ExecuterEnTransaction(AEtapes);
    } catch (const Exception& e) {
      // Told to the caller's callback, never raised: the call itself fails
      // only for want of the right.
      if (ACallback) ACallback->SignalerEchec(MessageException(e));
      // Leaves before the success signal, so the callback hears one outcome and not both.
      return;
    }
    // Sent after ExecuterEnTransaction has returned, and outside the try: an exception thrown by
    // the callback itself is not reported back to it as a failed operation. With a null callback
    // the outcome is simply not told.
    if (ACallback) ACallback->SignalerSucces();
  });
}

// One call may carry several actions, applied in a fixed order within one transaction: password,
// strategy, PIN, then device. An exception in a later step fails the whole call. Actions that were
// not requested are skipped without error, so a call with none of them still signals success.
void TServiceSecurisationCompteBU::EnregistrerChoixUtilisateur(const IPtr<ICallbackStatutOperation>& ACallback,
                                                               const TypeInfosSecurisationCompte& AInfos) {
  OperationAvecCallback<&IServiceSecurisationCompteBU::EnregistrerChoixUtilisateur>(ACallback, [&] {
    const uint32_t appelant = NumeroAppelant();
    if (AInfos.ActionAFaire(AIHMSC_PersonnalisationMotDePasse))
      GetServiceUtilisateur(*GetBaseUTI())->AffecterMotDePassePersonnalise(appelant, AInfos.GetMotDePassePersonnalise(),
                                                                           0);
    // An imposed change of strategy stores the chosen mode even when choosing a strategy was not
    // among the actions to do.
    if (AInfos.ActionAFaire(AIHMSC_ChoixStrategie) || AInfos.FChangementStrategieImpose) {
      TypeUtilisateur utilisateur = Utilisateurs().GetArticle(appelant);
      // A PIN is kept only under the PIN mode. Switching to another mode erases it in the same
      // write, so the record does not hold a PIN its mode has no use for.
      if (AInfos.GetModeChoisi() != MGDA_SaisieCodePIN) utilisateur.GestionDoubleAuthentification.EffacerCodePIN();
      utilisateur.GestionDoubleAuthentification.Mode = AInfos.GetModeChoisi();
      Utilisateurs().ModifierArticle(appelant, utilisateur);
    }
    // A PIN shorter than kLongueurMinCodePIN leaves the record as it is.
    if ((AInfos.ActionAFaire(AIHMSC_ChoixCodePINetSource) || AInfos.ActionAFaire(AIHMSC_ReinitCodePINetSource)) &&
        LongueurOffusqueSecurisationCompte(AInfos.FCodePIN) >= static_cast<size_t>(kLongueurMinCodePIN)) {
      // The record is read again instead of reusing an earlier copy, because the strategy step may
      // just have written it. For a user who picks the PIN mode and a PIN in one call, this read
      // brings back the new mode, and the write below keeps it.
      TypeUtilisateur utilisateur = Utilisateurs().GetArticle(appelant);
      utilisateur.GestionDoubleAuthentification.AffecterCodePIN(AInfos.GetCodePIN(),
                                                                GetBaseUTI()->GetFournisseurChiffreurs(), false);
      Utilisateurs().ModifierArticle(appelant, utilisateur);
    }
    // The flag alone is not enough: one of the four actions that involve a device must also be
    // requested. This test does not depend on the PIN step, so a device can be recorded when the
    // PIN was too short to be stored.
    if (AInfos.FAvecEnregistrementSource &&
        (AInfos.ActionAFaire(AIHMSC_ChoixCodePINetSource) || AInfos.ActionAFaire(AIHMSC_SaisieCodePINetSource) ||
         AInfos.ActionAFaire(AIHMSC_ReinitCodePINetSource) ||
         AInfos.ActionAFaire(AIHMSC_SaisieSourcePourNotifSeulement)))
      EnregistrerSource(appelant, AInfos);
  });
}

// Looks for the device in two ways before creating it, so that a known device is updated and not
// entered twice. Take a stored device with identifier A, system label S and typed label "Office":
// (B, S, "Office") matches by labels and receives identifier B; (A, S, "Home") matches by
// identifier and is renamed; (B, S, "Home") matches neither and becomes a new record.
void TServiceSecurisationCompteBU::EnregistrerSource(uint32_t ANumeroUtilisateur,
                                                     const TypeInfosSecurisationCompte& AInfos) {
  // Without a typed label nothing is recorded, and the caller's operation still succeeds.
  if (LongueurOffusqueSecurisationCompte(AInfos.FLibelleSaisi) == 0) return;
  const TBaseXiUTI& base = *GetBaseUTI();
  // The three texts are enciphered up front because the searches, the updates and the creation
  // below all take enciphered values.
  const TypeChaineChiffree identifiant = ChiffrerOffusqueSecurisationCompte(base, AInfos.FIdentifiantSysteme);
  const TypeChaineChiffree libelleSysteme = ChiffrerOffusqueSecurisationCompte(base, AInfos.FLibelleSysteme);
  const TypeChaineChiffree libelleSaisi = ChiffrerOffusqueSecurisationCompte(base, AInfos.FLibelleSaisi);
  // Read once, so whichever branch runs stores the same instant.
  const TDateTime maintenant = Maintenant();
  TXiSourceConnexionConnue& sources = Sources();
  const TypeGenreSourceConnexion genre = AInfos.FGenreSourceConnexion;
  // The same device seen under a new identifier: it is known again from now.
  if (const uint32_t numero =
          sources.ChercherNumeroParLibelles(ANumeroUtilisateur, genre, libelleSysteme, libelleSaisi);
      numero != 0) {
    sources.ChangerIdentifiantSysteme(numero, identifiant, maintenant);
    return;
  }
  // The same device renamed by the user.
  if (const uint32_t numero = sources.ChercherNumero(ANumeroUtilisateur, genre, identifiant); numero != 0) {
    // Reached only when the search by labels found nothing. The whole record is read so that the
    // fields not set here are written back as they were.
    TypeSourceConnexionConnue source = sources.GetArticle(numero);
    source.LibelleSaisi = libelleSaisi;
    source.DateDerniereConnexion = maintenant;
    sources.ModifierArticle(numero, source);
    return;
  }
  static_cast<void>(
      sources.CreerSource(ANumeroUtilisateur, genre, identifiant, libelleSysteme, libelleSaisi, maintenant));
}

// Runs inside the transaction opened by OperationAvecCallback, so an exception raised here is told
// to the callback. The order matters: the owner is known only from the record, and the right on
// that owner must be checked before the deletion.
void TServiceSecurisationCompteBU::SupprimerSourceVerifiee(uint32_t ANumeroSourceConnexion) {
  // Reading an absent device raises EExceptionArticleInexistant.
  const TypeSourceConnexionConnue source = Sources().GetArticle(ANumeroSourceConnexion);
  VerifierDroit(GetBaseUTI()->GetDroitGestionSecuriteUTI()->PeutGererSecuriteCompte(source.NumeroUtilisateur));
  Sources().SupprimerArticle(ANumeroSourceConnexion);
}

void TServiceSecurisationCompteBU::SupprimerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback,
                                                                  uint32_t ANumeroSourceConnexion) {
  OperationAvecCallback<&IServiceSecurisationCompteBU::SupprimerSourceConnexionConnue>(
      ACallback, [&] { SupprimerSourceVerifiee(ANumeroSourceConnexion); });
}

void TServiceSecurisationCompteBU::AffecterMotDePassePersonnalise(const IPtr<ICallbackStatutOperation>& ACallback,
                                                                  const TypeMotDePasseOffusque& AMotDePasse) {
  OperationAvecCallback<&IServiceSecurisationCompteBU::AffecterMotDePassePersonnalise>(ACallback, [&] {
    // The number is taken from the session and not from a parameter, so a caller can change only
    // their own password. It is read inside the steps, which lets a session without user be
    // reported through the callback.
    GetServiceUtilisateur(*GetBaseUTI())->AffecterMotDePassePersonnalise(NumeroAppelant(), AMotDePasse, 0);
  });
}

void TServiceSecurisationCompteBU::ModifierLogin(const IPtr<ICallbackStatutOperation>& ACallback,
                                                 const TypeLoginOffusque& ALogin) {
  OperationAvecCallback<&IServiceSecurisationCompteBU::ModifierLogin>(ACallback,
                        [&] { GetServiceUtilisateur(*GetBaseUTI())->ModifierLogin(NumeroAppelant(), ALogin); });
}

// The identifier and label arrive already enciphered and are passed on as they are, unlike those
// of EnregistrerSource, which enciphers them itself.
void TServiceSecurisationCompteBU::RenommerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback,
                                                                 TypeGenreSourceConnexion AGenreSource,
                                                                 const TypeChaineChiffree& AIdentifiantSysteme,
                                                                 const TypeChaineChiffree& ALibelleSaisi) {
  OperationAvecCallback<&IServiceSecurisationCompteBU::RenommerSourceConnexionConnue>(ACallback, [&] {
    GetServiceGestionDoubleAuthentification(*GetBaseUTI())
        ->RenommerSourceConnexionConnue(NumeroAppelant(), AGenreSource, AIdentifiantSysteme, ALibelleSaisi);
  });
}

// Gives the session's user a new password, a new PIN or both, hands the generated values back
// through ACallback, and leaves the user a notification listing what was done. It does not use
// OperationAvecCallback because its callback is of another type, and reporting a status is
// optional for it.
void TServiceSecurisationCompteBU::ModificationMotDePassePINSurDemandeSAV(
    const IPtr<ICallbackReinitialisationMdpPin>& ACallback, bool AChangementMotDePasse, bool AChangementCodePIN,
    bool ASuppressionSourcesConnexion) {
  Operation<&IServiceSecurisationCompteBU::ModificationMotDePassePINSurDemandeSAV>({}, [&] {
    // The callback is the way the generated values reach the caller, so the call is refused before
    // anything is generated or written. Being outside the try, this exception is raised to the
    // caller.
    if (!ACallback) throw Exception(ChargerChaineRessource(ServiceSecurisationCompteBU_RS_ErreurInattendue));
    IPtr<ICallbackStatutOperation> statut;
    // The result is ignored on purpose: statut stays empty when the callback does not take
    // statuses, and the two places that use it test for that.
    static_cast<void>(Supports<ICallbackStatutOperation>(ACallback, statut));
    try {
      // Password, PIN and notification share one transaction, so an exception at the PIN step does
      // not leave the password change committed alone.
      ExecuterEnTransaction([&] {
        String compteRendu = ChargerChaineRessource(ServiceSecurisationCompteBU_RS_EnteteSAV);
        // Each call appends one line to the report, so the user reads the operations in the order
        // they were carried out. It is called after its operation, so a step that throws adds no
        // line.
        const auto ajouterLigne = [&](const TResourceString& ALibelle) {
          // The indentation stays out of the text: a translated text loses
          // its leading blanks.
          compteRendu += Format(
              u"\r\n  %s", Format(ServiceSecurisationCompteBU_RS_LigneOperation_S, ChargerChaineRessource(ALibelle)));
        };
        const uint32_t appelant = NumeroAppelant();
        const TypeMotDePasseOffusque motDePasse = GenererMotDePasseSelonPolitique(GetBaseUTI(), GIAU_Administratif);
        ACallback->SetMotDePasseInitial(motDePasse);
        if (AChangementMotDePasse) {
          GetServiceUtilisateur(*GetBaseUTI())->AffecterMotDePasseInitial(appelant, motDePasse, 0);
          ajouterLigne(ServiceSecurisationCompteBU_RS_MotDePasseTemporaire);
        }
        if (AChangementCodePIN) {
          TypeUtilisateur utilisateur = Utilisateurs().GetArticle(appelant);
          // Checked before a PIN is generated: an account in another mode has none to reset, and
          // the exception fails the whole request, password part included.
          if (utilisateur.GestionDoubleAuthentification.Mode != MGDA_SaisieCodePIN)
            throw Exception(ChargerChaineRessource(ServiceSecurisationCompteBU_RS_PasDeCodePIN));
          const TypeMotDePasseOffusque codePIN =
              utilisateur.GestionDoubleAuthentification.ReInitialiserCodePIN(GetBaseUTI()->GetFournisseurChiffreurs());
          ACallback->SetCodePINInitial(codePIN);
          // The reset changed only the local copy of the record; without this write the caller
          // would hold a PIN the account does not know.
          Utilisateurs().ModifierArticle(appelant, utilisateur);
          ajouterLigne(ServiceSecurisationCompteBU_RS_ReinitialisationCodePIN);
          // Devices are removed only as part of a PIN reset: the flag has no effect when
          // AChangementCodePIN is false.
          if (ASuppressionSourcesConnexion) {
            const IPtr<IServiceGestionDoubleAuthentification> doubleAuthentification =
                GetServiceGestionDoubleAuthentification(*GetBaseUTI());
            for (const uint32_t source : Sources().GetNumerosParUtilisateur(appelant)) {
              try {
                // Each deletion has its own ExecuterEnTransaction inside the outer one, and its
                // exception stops at the catch below, so one refusal neither ends the loop nor
                // reaches the outer transaction's lambda.
                ExecuterEnTransaction([&] { doubleAuthentification->SupprimerSourceConnexionConnue(source); });
              } catch (const Exception&) {
                // A device that cannot be deleted stays; the reset goes on.
              }
            }
            ajouterLigne(ServiceSecurisationCompteBU_RS_SuppressionAppareils);
          }
        }
        // Created inside the transaction, so a failure to notify fails the request as well. The
        // report holds the heading followed by one line per operation done.
        CreerNotification(GNotifApp_Securite, appelant,
                          ChargerChaineRessource(ServiceSecurisationCompteBU_RS_TitreReinitialisation), compteRendu);
      });
    } catch (const Exception& e) {
      // Without a status callback the caller hears of the failure as the
      // call's own.
      if (!statut) throw;
      statut->SignalerEchec(MessageException(e));
      return;
    }
    // Outside the try, as in OperationAvecCallback, so a failing success signal is not followed by
    // a failure signal.
    if (statut) statut->SignalerSucces();
  });
}

// Has no callback: an absent device or a missing right is raised to the caller. The read, the
// check on the device's owner and the write share the transaction that Operation is asked to open.
void TServiceSecurisationCompteBU::MettreAJourDateDerniereConnexion(uint32_t ANumeroSourceConnexion) {
  Operation<&IServiceSecurisationCompteBU::MettreAJourDateDerniereConnexion>({.Transaction = true}, [&] {
    TypeSourceConnexionConnue source = Sources().GetArticle(ANumeroSourceConnexion);
    VerifierDroit(GetBaseUTI()->GetDroitGestionSecuriteUTI()->PeutGererSecuriteCompte(source.NumeroUtilisateur));
    source.DateDerniereConnexion = Maintenant();
    Sources().ModifierArticle(ANumeroSourceConnexion, source);
  });
}

void TServiceSecurisationCompteBU::DemanderReinitialisationCodePIN() {
  Operation<&IServiceSecurisationCompteBU::DemanderReinitialisationCodePIN>({}, [&] {
    const TypeDemandeurCodePIN demandeur = DemandeurCodePINSecurisationCompte(*GetBaseUTI());
    // Comes before the subscribers are told: if the store is missing or refuses the request, the
    // exception leaves here and no request is announced.
    GestionCodes().DemanderCodeReinitialisation(demandeur.Genre, demandeur.Ident, demandeur.Email);
    // The manager may be absent; the request then stands and nobody is told.
    if (TGestionnaireInvocateursMultiplesCS* gestionnaire = GetBaseUTI()->GetGestionnaireInvocateursMultiples())
      gestionnaire->GetInvocateur<IAbonneChangementSecurite>()
          ->InvocateurDe<IAbonneChangementSecurite>()
          ->SurDemandeReInitialisationCodePIN();
  });
}

// Tells a wrong code apart from a check that could not be made: the first ends in
// SurVerificationTerminee(false), the second, such as a missing store or session, in SurErreur.
// The callback receives one or the other.
void TServiceSecurisationCompteBU::VerifierCodeReinitialisationPIN(
    const TypeMotDePasseOffusque& ACodeReinit, const IPtr<ICallbackVerifierCodeReinitialisationPIN>& ACallback) {
  Operation<&IServiceSecurisationCompteBU::VerifierCodeReinitialisationPIN>({}, [&] {
    if (!ACallback) throw Exception(ChargerChaineRessource(ServiceSecurisationCompteBU_RS_ErreurInattendue));
    bool valide = false;
    try {
      const TypeDemandeurCodePIN demandeur = DemandeurCodePINSecurisationCompte(*GetBaseUTI());
      valide =
          GestionCodes().VerifierCodeReinitialisation(demandeur.Genre, demandeur.Ident, demandeur.Email, ACodeReinit,
                                                      true);
    } catch (const Exception& e) {
      ACallback->SurErreur(MessageException(e));
      return;
    }
    // Kept out of the try so that an exception thrown by the callback here does not also trigger
    // SurErreur.
    ACallback->SurVerificationTerminee(valide);
  });
}

void TServiceSecurisationCompteBU::CreerNotificationApplicative(const String& ATitre, const String& AMessage,
                                                                bool AAnalyseSecurite) {
  Operation<&IServiceSecurisationCompteBU::CreerNotificationApplicative>({}, [&] {
    IPtr<IQuiUtilisateurUTI> utilisateur;
    // A session without a user, or with number 0 below, has nobody to notify, so the call ends
    // quietly; NumeroAppelant would raise instead.
    if (!Supports<IQuiUtilisateurUTI>(GetBaseUTI()->GetQuiSessionCourante(), utilisateur)) return;
    const uint32_t appelant = utilisateur->GetNumero();
    if (appelant == 0) return;
    CreerNotification(AAnalyseSecurite ? GNotifApp_AnalyseSecurite : GNotifApp_Securite, appelant, ATitre,
                      AMessage);
  });
}

// Title and message are taken in clear and enciphered here, so callers must not encipher them
// first. The notification goes to a single recipient, and its expiry is counted from the service's
// own clock. The number Creer gives back is not used.
void TServiceSecurisationCompteBU::CreerNotification(TypeGenreNotificationApplicative AGenre,
                                                     uint32_t ANumeroUtilisateur, StringView ATitre,
                                                     StringView AMessage) {
  const TBaseXiUTI& base = *GetBaseUTI();
  const uint32_t cibles[] = {ANumeroUtilisateur};
  uint32_t numero = 0;
  GetServiceNotificationApplicative(base)->Creer(AGenre, base.ChiffrerChaine(ATitre), base.ChiffrerChaine(AMessage),
                                                 Maintenant() + kJoursExpirationNotificationSecurite, cibles, {},
                                                 numero);
}

}  // namespace ql
