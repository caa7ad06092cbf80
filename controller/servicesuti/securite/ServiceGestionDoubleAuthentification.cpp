/*
 * Changes a user's two-factor settings, kept in his record of the users' table, and his known
 * devices, kept in a table of their own. Most operations work out the session's right over that
 * user first, hand the answer to Operation, then read a record, change the copy and write it back.
 * The PIN reset asks for a broader right and joins several writes in one transaction. The deletion
 * of a device can ask its full question only after reading the device, since only the device tells
 * who owns it.
 */
#include "controller/servicesuti/securite/ServiceGestionDoubleAuthentification.h"

#include <algorithm>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/notifications/I_ServicesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "framework/base/Exception.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

void TServiceGestionDoubleAuthentification::DeclarerProxies() {
  // User numbers and device numbers belong to different tables, so each parameter name is tied to
  // its own.
  DeclarerServiceUTI<IServiceGestionDoubleAuthentification>(
      {{u"ANumeroUtilisateur", &Utilisateurs()}, {u"ANumeroSource", &Sources()}});
}

bool TServiceGestionDoubleAuthentification::TryGetDroit(IPtr<IDroitGestionSecuriteUTI>& ADroit) const {
  return GetBaseUTI()->TryGetDroitGestionSecuriteUTI(ADroit);
}

bool TServiceGestionDoubleAuthentification::PeutGererSecuriteCompte(uint32_t ANumeroUtilisateur) const {
  IPtr<IDroitGestionSecuriteUTI> droit;
  // The order of the two tests matters: droit is filled only when TryGetDroit succeeds, and the &&
  // keeps it from being used otherwise.
  return TryGetDroit(droit) && droit->PeutGererSecuriteCompte(ANumeroUtilisateur);
}

TXiUtilisateur& TServiceGestionDoubleAuthentification::Utilisateurs() const {
  return *GetBaseUTI()->GetTable<TXiUtilisateur>();
}

TXiSourceConnexionConnue& TServiceGestionDoubleAuthentification::Sources() const {
  return *GetBaseUTI()->GetTable<TXiSourceConnexionConnue>();
}

TDateTime TServiceGestionDoubleAuthentification::Maintenant() const {
  // Device dates and the expiry of notifications both come from here, so a clock given to
  // SetHorloge governs them together.
  return HorodatageUtcMsEnDateTime(LireHorloge(FHorloge), false);
}

void TServiceGestionDoubleAuthentification::ModifierMode(uint32_t ANumeroUtilisateur,
                                                         TypeModeGestionDoubleAuthentification AMode) {
  Operation<&IServiceGestionDoubleAuthentification::ModifierMode>(PeutGererSecuriteCompte(ANumeroUtilisateur), {}, [&] {
    // The whole record is read and written back, so that only Mode differs afterwards.
    TypeUtilisateur utilisateur = Utilisateurs().GetArticle(ANumeroUtilisateur);
    utilisateur.GestionDoubleAuthentification.Mode = AMode;
    Utilisateurs().ModifierArticle(ANumeroUtilisateur, utilisateur);
  });
}

void TServiceGestionDoubleAuthentification::AffecterCodePIN(uint32_t ANumeroUtilisateur,
                                                            const TypeChaineChiffreeSensible& ACodePIN) {
  Operation<&IServiceGestionDoubleAuthentification::AffecterCodePIN>(
      PeutGererSecuriteCompte(ANumeroUtilisateur), {}, [&] {
    IFournisseurChiffreurs& fournisseur = GetBaseUTI()->GetFournisseurChiffreurs();
    // The clear PIN lives only long enough to be obfuscated, then is wiped.
    String clair = DechiffrerChaineSensible(ACodePIN, fournisseur);
    // The length is taken while the clear text still exists, since the wipe below destroys it. The
    // cast avoids comparing a signed constant with an unsigned size.
    const bool assezLong = clair.size() >= static_cast<size_t>(kLongueurMinCodePIN);
    const TypeMotDePasseOffusque codePIN(assezLong ? StringView(clair) : StringView());
    // The wipe stands before the early return, so a refused PIN is erased just like an accepted
    // one.
    EffacerTamponSecret(clair);
    if (!assezLong) return;
    TypeUtilisateur utilisateur = Utilisateurs().GetArticle(ANumeroUtilisateur);
    // The last argument, false, marks the PIN as not temporary, unlike one drawn by
    // ReInitialiserCodePIN.
    utilisateur.GestionDoubleAuthentification.AffecterCodePIN(codePIN, fournisseur, false);
    Utilisateurs().ModifierArticle(ANumeroUtilisateur, utilisateur);
  });
}

TypeMotDePasseOffusque TServiceGestionDoubleAuthentification::ReInitialiserCodePIN(uint32_t ANumeroUtilisateur,
                                                                                   bool AEffacerSourcesConnexions) {
  IPtr<IDroitGestionSecuriteUTI> droit;
  // This right takes no user number: it is a general permission to reset, not one over a given
  // account.
  const bool autorise = TryGetDroit(droit) && droit->PeutReinitialiserSecurite();
  return Operation<&IServiceGestionDoubleAuthentification::ReInitialiserCodePIN>(autorise, {}, [&] {
    // The mode is tested before the transaction opens, so a user in another mode gets the
    // exception with nothing written.
    if (Utilisateurs().GetArticle(ANumeroUtilisateur).GestionDoubleAuthentification.Mode != MGDA_SaisieCodePIN)
      throw Exception(ChargerChaineRessource(ServiceGestionDoubleAuthentification_RS_ReinitialisationSansCodePIN));
    return ExecuterEnTransaction([&] {
      // The record is read again inside the transaction, so the change starts from the state found
      // there and not from the earlier test.
      TypeUtilisateur utilisateur = Utilisateurs().GetArticle(ANumeroUtilisateur);
      // The call changes the local record and answers the new PIN; the change reaches the table
      // only through ModifierArticle below.
      TypeMotDePasseOffusque codePIN =
          utilisateur.GestionDoubleAuthentification.ReInitialiserCodePIN(GetBaseUTI()->GetFournisseurChiffreurs());
      Utilisateurs().ModifierArticle(ANumeroUtilisateur, utilisateur);
      if (AEffacerSourcesConnexions) {
        // In the table's order.
        std::vector<uint32_t> sources = Sources().GetNumerosParUtilisateur(ANumeroUtilisateur);
        std::sort(sources.begin(), sources.end());
        // Each deletion goes through the public method and its own check on the owner. A refusal
        // leaves by exception and cancels the new PIN as well. The loop runs over a local list, so
        // removing records does not disturb it.
        for (const uint32_t source : sources) SupprimerSourceConnexionConnue(source);
      }
      // Sent inside the transaction: if the notification cannot be created, the reset is undone
      // too.
      NotifierReinitialisationCodePIN(ANumeroUtilisateur);
      return codePIN;
    });
  });
}

void TServiceGestionDoubleAuthentification::NotifierReinitialisationCodePIN(uint32_t ANumeroUtilisateur) {
  IFournisseurChiffreurs& fournisseur = GetBaseUTI()->GetFournisseurChiffreurs();
  // Title and message are enciphered with the base's own cipher, because the notification service
  // takes both as enciphered text.
  const TypeChaineChiffree titre =
      ChiffrerChaine(ChargerChaineRessource(ServiceGestionDoubleAuthentification_RS_TitreReinitialisationCodePIN),
                     fournisseur);
  const TypeChaineChiffree message =
      ChiffrerChaine(ChargerChaineRessource(ServiceGestionDoubleAuthentification_RS_MessageReinitialisationCodePIN),
                     fournisseur);
  const uint32_t cibles[] = {ANumeroUtilisateur};
  // Creer hands back the notification's number through this variable; nothing here needs it.
  uint32_t numero = 0;
  // The expiry is a date plus a number of days: with the constant at 7, a reset made on the 3rd
  // expires on the 10th at the same time.
  GetServiceBaseUTI<IServiceNotificationApplicative>(*GetBaseUTI())
      ->Creer(GNotifApp_Securite, titre, message, Maintenant() + kJoursNotificationReinitialisationCodePIN, cibles,
              TypeTableauContexteNotifApp{}, numero);
}

void TServiceGestionDoubleAuthentification::CreerSourceConnexionConnue(uint32_t ANumeroUtilisateur,
                                                                       TypeGenreSourceConnexion AGenreSource,
                                                                       const TypeChaineChiffree& ALibelleSysteme,
                                                                       const TypeChaineChiffree& ALibelleSaisi,
                                                                       const TypeChaineChiffree& AIdentifiantSysteme) {
  Operation<&IServiceGestionDoubleAuthentification::CreerSourceConnexionConnue>(
      PeutGererSecuriteCompte(ANumeroUtilisateur), {}, [&] {
    if (ALibelleSaisi.IsEmpty()) return;
    // The texts change order here: CreerSource takes the system identifier before the two labels,
    // while this method receives it last. All three have the same type, so the compiler would not
    // notice a swap.
    static_cast<void>(Sources().CreerSource(ANumeroUtilisateur, AGenreSource, AIdentifiantSysteme, ALibelleSysteme,
                                            ALibelleSaisi, Maintenant()));
  });
}

void TServiceGestionDoubleAuthentification::RenommerSourceConnexionConnue(
    uint32_t ANumeroUtilisateur, TypeGenreSourceConnexion AGenreSource, const TypeChaineChiffree& AIdentifiantSysteme,
    const TypeChaineChiffree& ALibelleSaisi) {
  Operation<&IServiceGestionDoubleAuthentification::RenommerSourceConnexionConnue>(
      PeutGererSecuriteCompte(ANumeroUtilisateur), {}, [&] {
    if (ALibelleSaisi.IsEmpty()) return;
    // Number 0 when he has none: reading it raises EExceptionArticleInexistant.
    const uint32_t numero = Sources().ChercherNumero(ANumeroUtilisateur, AGenreSource, AIdentifiantSysteme);
    TypeSourceConnexionConnue source = Sources().GetArticle(numero);
    // The kind and system identifier that served to find the device stay as they were in the
    // record; only the typed label is replaced.
    source.LibelleSaisi = ALibelleSaisi;
    Sources().ModifierArticle(numero, source);
  });
}

void TServiceGestionDoubleAuthentification::ModifierSourceConnexionConnue(
    uint32_t ANumeroUtilisateur, TypeGenreSourceConnexion AGenreSource, const TypeChaineChiffree& ALibelleSaisi,
    const TypeChaineChiffree& ALibelleSysteme, const TypeChaineChiffree& AIdentifiantSysteme) {
  Operation<&IServiceGestionDoubleAuthentification::ModifierSourceConnexionConnue>(
      PeutGererSecuriteCompte(ANumeroUtilisateur), {}, [&] {
    if (ALibelleSaisi.IsEmpty()) return;
    // The reverse of the renaming above: the labels find the device and the identifier is what
    // changes. The system label goes first here, although this method receives the typed one
    // first.
    const uint32_t numero =
        Sources().ChercherNumeroParLibelles(ANumeroUtilisateur, AGenreSource, ALibelleSysteme, ALibelleSaisi);
    Sources().ChangerIdentifiantSysteme(numero, AIdentifiantSysteme, Maintenant());
  });
}

void TServiceGestionDoubleAuthentification::SupprimerSourceConnexionConnue(uint32_t ANumeroSource) {
  IPtr<IDroitGestionSecuriteUTI> droit;
  // TryGetDroit only establishes that the session holds the right and fills droit, which the body
  // then uses; whether it covers this device is asked inside.
  Operation<&IServiceGestionDoubleAuthentification::SupprimerSourceConnexionConnue>(TryGetDroit(droit), {}, [&] {
    const uint32_t proprietaire = Sources().GetArticle(ANumeroSource).NumeroUtilisateur;
    // Must stay between the read, which gives the owner, and the deletion. The question is about
    // the owner's user number, not the device's number.
    VerifierDroit(droit->PeutModifierIdentification(proprietaire));
    Sources().SupprimerArticle(ANumeroSource);
  });
}

}  // namespace ql
