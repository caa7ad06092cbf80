/*
 * Creates and changes the security policies, one record for each kind of individual. The methods
 * that change an existing policy pass through Modifier, which checks the right, finds the record
 * by kind, applies the caller's change to a copy, writes it and then tells the subscribers. Each
 * public method supplies only its change and, where subscribers are concerned, the call that
 * announces it. Creation stands apart: it has no record to find and sends no notification. The
 * clock behind Maintenant dates the last change of the password complexity rules.
 */
#include "controller/servicesuti/securite/ServicePolitiqueSecurite.h"

#include <algorithm>
#include <utility>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/securite/I_AbonneChangementSecurite.h"
#include "controller/servicesuti/securite/PolitiquesSecuriteParDefaut.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

// Tells the IAbonneChangementSecurite subscribers of ABase. The change is
// written already: a subscriber that fails does not undo it nor fail it.
template <class F>
void NotifierChangementPolitiqueSecurite(const TBaseXi& ABase, F&& ANotification) {
  TGestionnaireInvocateursMultiplesCS* gestionnaire = ABase.GetGestionnaireInvocateursMultiples();
  // A base without this manager has nobody to tell, and the change stands as written.
  if (gestionnaire == nullptr) return;
  try {
    // ANotification runs inside the try, so an Exception it raises stops at the catch below and
    // does not reach the caller of the change.
    ANotification(*gestionnaire->GetInvocateur<IAbonneChangementSecurite>()->InvocateurDe<IAbonneChangementSecurite>());
  } catch (const Exception&) {
    // A failed notification never fails a change already written.
  }
}

}  // namespace

void TServicePolitiqueSecurite::DeclarerProxies() { DeclarerServiceUTI<IServicePolitiqueSecurite>({}); }

bool TServicePolitiqueSecurite::PeutGererPolitique() const {
  IPtr<IDroitGestionSecuriteUTI> droit;
  // The session must hold the right and the right must allow policy management. The && also keeps
  // droit from being used when it was not obtained. Unlike the accounts' service, no user number
  // is involved.
  return GetBaseUTI()->TryGetDroitGestionSecuriteUTI(droit) && droit->PeutGererPolitiqueSecurite();
}

TXiPolitiqueSecurite& TServicePolitiqueSecurite::Politiques() const {
  return *GetBaseUTI()->GetTable<TXiPolitiqueSecurite>();
}

TDateTime TServicePolitiqueSecurite::Maintenant() const {
  return HorodatageUtcMsEnDateTime(LireHorloge(FHorloge), false);
}

// AMethode is the interface method being carried out. It cannot be deduced, so each caller names
// it explicitly and Operation works for that method, while the types of the two callables are
// deduced. AChangement edits the record and ANotification announces the result.
template <auto AMethode, class FChangement, class FNotification>
void TServicePolitiqueSecurite::Modifier(TypeGenreIndividuAuthentifiable AGenreIndividu, FChangement&& AChangement,
                                         FNotification&& ANotification) {
  Operation<AMethode>(PeutGererPolitique(), {}, [&] {
    TXiPolitiqueSecurite& politiques = Politiques();
    // Number 0 when the kind has none: reading it raises EExceptionArticleInexistant.
    const uint32_t numero = politiques.ChercherNumeroParGenre(AGenreIndividu);
    TypePolitiqueSecurite politique = politiques.GetArticle(numero);
    // The change applies to a local copy: if it raises, the table has not been touched and nobody
    // is notified.
    AChangement(politique);
    // The write must come before the notification, since the helper above swallows failures on the
    // understanding that the change is already stored.
    politiques.ModifierArticle(numero, politique);
    // Subscribers are given the record after the change, not the caller's argument, so they see
    // any adjustment AChangement made to the value.
    NotifierChangementPolitiqueSecurite(
        *GetBaseUTI(), [&](IAbonneChangementSecurite& AAbonnes) { ANotification(AAbonnes, politique); });
  });
}

template <auto AMethode, class FChangement>
void TServicePolitiqueSecurite::Modifier(TypeGenreIndividuAuthentifiable AGenreIndividu, FChangement&& AChangement) {
  // For settings that have no subscriber call: the empty lambda keeps them on the same path of
  // right, lookup and write.
  Modifier<AMethode>(AGenreIndividu, std::forward<FChangement>(AChangement),
           [](IAbonneChangementSecurite&, const TypePolitiqueSecurite&) {});
}

void TServicePolitiqueSecurite::CreerPolitiqueSecurite(
    TypeGenreIndividuAuthentifiable AGenreIndividu, int32_t ATailleMinMotDePasse,
    TypeOptionsGenerationMotDePasse AOptionsGenerationMotDePasse, bool AAutoriserReInitialisationMotDePasse,
    int32_t ANombreJoursDureeMaximumMotDePasse,
    TypePolitiqueChangementMotDePassePerime APolitiqueChangementMotDePassePerime,
    bool AAutoriseChoixStrategieDoubleAuth, TypeModesGestionDoubleAuthentification AModesDoubleAuthentification,
    bool AAutoriserReInitialisationCodePIN, bool AActiverEnvoiCodePINParSMS) {
  Operation<&IServicePolitiqueSecurite::CreerPolitiqueSecurite>(PeutGererPolitique(), {}, [&] {
    TXiPolitiqueSecurite& politiques = Politiques();
    TypePolitiqueSecurite politique;
    // Runs before the assignments, so that the values given by the caller have the last word over
    // whatever the preparation sets.
    politiques.PreparerNouvelArticle(&politique);
    politique.GenreIndividuAuthentifiable = AGenreIndividu;
    politique.TailleMinMotDePasse = ATailleMinMotDePasse;
    politique.OptionsGenerationMotDePasse = AOptionsGenerationMotDePasse;
    // A new policy's complexity rules date from its creation; the caller has no parameter for this
    // date.
    politique.DateModificationComplexiteMotDePasse = Maintenant();
    politique.AutoriserReInitialisationMotDePasse = AAutoriserReInitialisationMotDePasse;
    // Stored as given, whereas ModifierDureeMaximumMotDePasse applies a minimum.
    politique.DureeMaximumMotDePasse = ANombreJoursDureeMaximumMotDePasse;
    politique.PolitiqueChangementMotDePassePerime = APolitiqueChangementMotDePassePerime;
    politique.ActiverEnvoiCodePINParSMS = AActiverEnvoiCodePINParSMS;
    politique.AutoriseChoixStrategieDoubleAuth = AAutoriseChoixStrategieDoubleAuth;
    politique.ModesDoubleAuthentification = AModesDoubleAuthentification;
    politique.AutoriserReInitialisationCodePIN = AAutoriserReInitialisationCodePIN;
    // The interface method returns nothing, so the new record's number is dropped on purpose;
    // later calls find the policy by its kind.
    static_cast<void>(politiques.CreerArticle(politique));
  });
}

void TServicePolitiqueSecurite::ModifierOptionsGenerationMotDePasse(
    TypeGenreIndividuAuthentifiable AGenreIndividu, TypeOptionsGenerationMotDePasse AOptionsGenerationMotDePasse) {
  Modifier<&IServicePolitiqueSecurite::ModifierOptionsGenerationMotDePasse>(
      AGenreIndividu,
      [&](TypePolitiqueSecurite& APolitique) {
        APolitique.OptionsGenerationMotDePasse = AOptionsGenerationMotDePasse;
        // The options are part of the password complexity, so the date moves with them, even when
        // the same options are given again.
        APolitique.DateModificationComplexiteMotDePasse = Maintenant();
      },
      [](IAbonneChangementSecurite& AAbonnes, const TypePolitiqueSecurite& APolitique) {
        // The subscriber call carries the new options only, without the kind of individual they
        // apply to.
        AAbonnes.SurChangementOptionsGenerationMotDePasse(APolitique.OptionsGenerationMotDePasse);
      });
}

void TServicePolitiqueSecurite::ModifierTailleMinMotDePasse(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                                            int32_t ATailleMinMotDePasse) {
  Modifier<&IServicePolitiqueSecurite::ModifierTailleMinMotDePasse>(
      AGenreIndividu,
      [&](TypePolitiqueSecurite& APolitique) {
        APolitique.TailleMinMotDePasse = ATailleMinMotDePasse;
        // The minimum length counts as complexity too, so it moves the same date as the generation
        // options do.
        APolitique.DateModificationComplexiteMotDePasse = Maintenant();
      },
      [](IAbonneChangementSecurite& AAbonnes, const TypePolitiqueSecurite& APolitique) {
        AAbonnes.SurChangementTailleMinMotDePasse(APolitique.TailleMinMotDePasse);
      });
}

void TServicePolitiqueSecurite::ModifierDureeMaximumMotDePasse(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                                               int32_t ANombreJours) {
  Modifier<&IServicePolitiqueSecurite::ModifierDureeMaximumMotDePasse>(
      AGenreIndividu,
      [&](TypePolitiqueSecurite& APolitique) {
        // A number of days below the constant, zero and negative ones included, is raised to it.
        // The complexity date stays put, because a lifetime says nothing about how a password is
        // composed.
        APolitique.DureeMaximumMotDePasse = std::max(ANombreJours, kDureeMinimumMotDePasseModifiee);
      },
      [](IAbonneChangementSecurite& AAbonnes, const TypePolitiqueSecurite& APolitique) {
        // Announces the duration actually stored, so a request below the minimum is reported as
        // the minimum.
        AAbonnes.SurChangementDureeVieMotDePasse(APolitique.DureeMaximumMotDePasse);
      });
}

void TServicePolitiqueSecurite::SetPolitiqueChangementMotDePassePerime(
    TypeGenreIndividuAuthentifiable AGenreIndividu, TypePolitiqueChangementMotDePassePerime APolitique) {
  Modifier<&IServicePolitiqueSecurite::SetPolitiqueChangementMotDePassePerime>(
      AGenreIndividu,
      [&](TypePolitiqueSecurite& APolitiqueSecurite) {
        // The record is named APolitiqueSecurite here because APolitique is already the method's
        // parameter, the new value. Giving both the same name would hide that value inside the
        // lambda.
        APolitiqueSecurite.PolitiqueChangementMotDePassePerime = APolitique;
      },
      [](IAbonneChangementSecurite& AAbonnes, const TypePolitiqueSecurite& APolitiqueSecurite) {
        AAbonnes.SurChangementPolitiqueChangementMotDePassePerime(
            APolitiqueSecurite.PolitiqueChangementMotDePassePerime);
      });
}

void TServicePolitiqueSecurite::AutoriserReInitialisationMotDePasse(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                                                    bool AAutoriser) {
  // Uses the short form of Modifier, so no subscriber hears of this setting; the SMS sending and
  // the choice of strategy below do the same.
  Modifier<&IServicePolitiqueSecurite::AutoriserReInitialisationMotDePasse>(AGenreIndividu,
           [&](TypePolitiqueSecurite& APolitique) { APolitique.AutoriserReInitialisationMotDePasse = AAutoriser; });
}

void TServicePolitiqueSecurite::ActiverEnvoiCodePINParSMS(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                                          bool AActiver) {
  Modifier<&IServicePolitiqueSecurite::ActiverEnvoiCodePINParSMS>(
      AGenreIndividu, [&](TypePolitiqueSecurite& APolitique) { APolitique.ActiverEnvoiCodePINParSMS = AActiver; });
}

void TServicePolitiqueSecurite::AutoriseChoixStrategieDoubleAuth(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                                                 bool AAutoriseChoixStrategieDoubleAuth) {
  Modifier<&IServicePolitiqueSecurite::AutoriseChoixStrategieDoubleAuth>(
      AGenreIndividu, [&](TypePolitiqueSecurite& APolitique) {
    APolitique.AutoriseChoixStrategieDoubleAuth = AAutoriseChoixStrategieDoubleAuth;
  });
}

void TServicePolitiqueSecurite::AffecterModesDoubleAuthentification(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                                                    TypeModesGestionDoubleAuthentification AModes) {
  Modifier<&IServicePolitiqueSecurite::AffecterModesDoubleAuthentification>(
      AGenreIndividu, [&](TypePolitiqueSecurite& APolitique) { APolitique.ModesDoubleAuthentification = AModes; },
      [](IAbonneChangementSecurite& AAbonnes, const TypePolitiqueSecurite& APolitique) {
        // The whole set of modes is announced, not just those that were added or removed.
        AAbonnes.SurChangementImposerDoubleAuthentification(APolitique.ModesDoubleAuthentification);
      });
}

void TServicePolitiqueSecurite::AutoriserReInitialisationCodePIN(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                                                 bool AAutoriser) {
  Modifier<&IServicePolitiqueSecurite::AutoriserReInitialisationCodePIN>(
      AGenreIndividu,
      [&](TypePolitiqueSecurite& APolitique) { APolitique.AutoriserReInitialisationCodePIN = AAutoriser; },
      [](IAbonneChangementSecurite& AAbonnes, const TypePolitiqueSecurite& APolitique) {
        AAbonnes.SurChangementAutorisationReInitialisationCodePIN(APolitique.AutoriserReInitialisationCodePIN);
      });
}

void TServicePolitiqueSecurite::ReInitialiserParDefaut(TypeGenreIndividuAuthentifiable AGenreIndividu) {
  Modifier<&IServicePolitiqueSecurite::ReInitialiserParDefaut>(
      AGenreIndividu,
      [&](TypePolitiqueSecurite& APolitique) {
        // Starts from a complete default record and brings back only what must survive. With a
        // stored minimum length of 8 against the default 12, the complexity date becomes now. With
        // 12 and the default options already in place, the old date is kept, even if the duration
        // or the modes go back to their defaults.
        TypePolitiqueSecurite defaut = PolitiqueSecuriteParDefaut(AGenreIndividu);
        // The default record leaves Ident at 0, so the stored record's own value has to be carried
        // over before the write.
        defaut.Ident = APolitique.Ident;
        // Passwords made under other rules of complexity are dated by it.
        defaut.DateModificationComplexiteMotDePasse =
            defaut.TailleMinMotDePasse == APolitique.TailleMinMotDePasse &&
                    defaut.OptionsGenerationMotDePasse == APolitique.OptionsGenerationMotDePasse
                ? APolitique.DateModificationComplexiteMotDePasse
                : Maintenant();
        // Comes last because the lines above still read the old settings from APolitique, which
        // this assignment overwrites.
        APolitique = defaut;
      },
      [](IAbonneChangementSecurite& AAbonnes, const TypePolitiqueSecurite& APolitique) {
        // Every setting that has a subscriber call is announced, whether or not its value changed.
        // The six calls share one try in the helper, so an Exception leaving one of them skips
        // those after it, while the policy stays written.
        AAbonnes.SurChangementOptionsGenerationMotDePasse(APolitique.OptionsGenerationMotDePasse);
        AAbonnes.SurChangementTailleMinMotDePasse(APolitique.TailleMinMotDePasse);
        AAbonnes.SurChangementPolitiqueChangementMotDePassePerime(APolitique.PolitiqueChangementMotDePassePerime);
        AAbonnes.SurChangementImposerDoubleAuthentification(APolitique.ModesDoubleAuthentification);
        AAbonnes.SurChangementAutorisationReInitialisationCodePIN(APolitique.AutoriserReInitialisationCodePIN);
        AAbonnes.SurChangementDureeVieMotDePasse(APolitique.DureeMaximumMotDePasse);
      });
}

}  // namespace ql
