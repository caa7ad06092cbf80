/*
 * Turns a delegation configuration into a live delegation and gives it a journal. Instancier has
 * the protocol's CreerDelegation build the object, then passes it through the virtual Decorer
 * before handing it out, so callers receive it already decorated. CreerJournal is a separate path
 * that needs just the configuration and the data folder.
 */
#include "controller/delegation/cadre/InstanciateurDelegation.h"

#include "framework/systeme/QLPath.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"
#include "security/delegation/DecorationsParametresDelegation.h"

namespace ql {

IPtr<IDelegationAuthentification> TInstanciateurDelegation::Instancier(
    TypeDelegationClient ADelegationClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
    const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns) {
  const IPtr<TDelegationAuthentification> delegation =
      CreerDelegation(ADelegationClient, AParametres, AParametresCommuns);
  if (!delegation) return nullptr;
  IPtr<IDelegationAuthentification> resultat(delegation);
  Decorer(delegation, AParametres);
  return resultat;
}

IPtr<ICustomJournal> TInstanciateurDelegation::CreerJournal(
    const IPtr<IParametresDelegationAuthentification>& AParametres) {
  // The folder comes from the identifier and not the name, so renaming a configuration keeps its
  // journal folder, and two configurations with the same name but different identifiers write
  // apart.
  const String dossier = TPath::Combine(
      {FDossierSpecial->GetDossierDonnees(), u"Journaux", u"SSO", AParametres->GetIdParametres().EnTexte()});
  IPtr<ICustomJournal> journal = Creer<TJournalHttpPeriodiqueSimple>(
      AParametres->GetNom(), TPath::Make(dossier, u".log", true), kModeDureeJournalSSO, kQuotidienJournalSSO,
      static_cast<TypeHorodatageJournal>(kHorodatageJournalSSO), kActivationJournalSSO, kTailleMaxMoJournalSSO,
      kOptionJournalSSO);
  journal->SetActif(true);
  return journal;
}

void TInstanciateurDelegation::Decorer(const IPtr<TDelegationAuthentification>& ADelegation,
                                       const IPtr<IParametresDelegationAuthentification>& AParametres) {
  IPtr<IDecorationParametresAvecCertificat> certificat;
  // A configuration without the certificate decoration is a normal case: the delegation then goes
  // out with no encryption extension.
  if (!Supports<IDecorationParametresAvecCertificat>(AParametres, certificat)) return;
  ADelegation->AjouterDecoration(
      IDelegationAuthentificationAvecChiffrement::IID,
      Creer<TDecorateurAvecChiffrement>(static_cast<IDelegationAuthentification*>(ADelegation.Get()),
                                        certificat->GetCertificat()));
}

}  // namespace ql
