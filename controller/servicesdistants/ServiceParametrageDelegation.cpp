/*
 * Serves remote reading and writing of authentication delegation settings on top of a delegation
 * holder, which keeps the configurations; the service itself holds only pointers to that holder
 * and to a journal. An operation checks its calling sequence, then goes through Verifier, and only
 * then touches the holder, so a refused call neither reads nor writes anything. Writes are
 * journalled just before they are made. Changing a stored configuration takes two steps:
 * CopierDepuis fills the holder's object, then SetParametresDelegation hands it back to the
 * holder. The constructor prepares the configuration classes before a call can arrive.
 */
#include "controller/servicesdistants/ServiceParametrageDelegation.h"

#include <utility>

#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/cadre/ParametresCommunDelegationAuthentification.h"
#include "controller/servicesdistants/AccesProcessusServeur.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/serialisation/I_MetaInfo.h"

namespace ql {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceParametrageDelegation)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(IServiceParametrageDelegation)

IPtr<TInfoServiceInvocable> InfoServiceParametrageDelegation() {
  IPtr<TInfoServiceInvocable> info = TInfoServiceInvocableAuto::Create<IServiceParametrageDelegation>();
  // Methods are found by their text name, so the compiler won't notice a rename: the string must
  // be changed with the interface. VerifierParametresV1 is in the list although it can write;
  // AjouterParametres, ModifierParametres and SupprimerParametres keep the description's default
  // authorisations.
  for (const char16_t* methode : {u"VerifierParametresV1", u"VerifierParametresV2", u"GetParametresDeProtocole",
                                  u"RecupererTousLesParametres", u"RecupererConfigurationCommune"})
    info->MethodeParNom(methode)->AutorisationsSpeciales = kAutorisationsParametrageDelegation;
  return info;
}

// Both the holder and the journal may be nil: without a holder Verifier refuses each operation,
// without a journal the writes go unrecorded.
TServiceParametrageDelegation::TServiceParametrageDelegation(
    TListeProxiesServicesInvocables* AListeProxies, IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
    IPtr<IGestionDelegationDAuthentification> AGestionDelegation, IPtr<ICustomJournal> AJournal)
    : TImplemente(AListeProxies, std::move(AFournisseurSession)),
      FGestionDelegation(std::move(AGestionDelegation)),
      FJournal(std::move(AJournal)) {
  DeclarerClassesParametres();
}

void TServiceParametrageDelegation::DeclarerClassesParametres() {
  // Walks the enumeration by number, so it relies on daCAS and daSAML being its bounds: a protocol
  // added outside them would not have its class declared here.
  for (int32_t protocole = daCAS; protocole <= daSAML; ++protocole) {
    // A throwaway instance with empty identifiers and name, made only to reach its class.
    const IPtr<IParametresDelegationAuthentification> exemple =
        TFabriqueDelegationAuthentification::InstancierParametres(
            static_cast<TypeDelegationAuthentification>(protocole), TGUID{}, u"", TGUID{});
    // The call matters for its effect, so its result is dropped; a class that doesn't offer
    // IAvecMetaInfoClasse is passed over.
    if (const auto meta = Interroger<IAvecMetaInfoClasse>(exemple)) static_cast<void>(meta->GetMetaInfoClasse());
  }
}

void TServiceParametrageDelegation::DeclarerProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(InfoServiceParametrageDelegation(),
                                                                         kTousTypesClients, false));
}

// The parameter is a pointer to the smart pointer so that two cases stay apart: nullptr means the
// operation takes no configuration, while a pointer to a nil one means the caller sent none and is
// refused.
void TServiceParametrageDelegation::Verifier(const IPtr<IParametresDelegationAuthentification>* AParametres) const {
  VerifierAccesProcessusServeur(GetSession());
  // Comes after the access check, so a caller without the right gets that refusal whatever the
  // state of the holder or the argument.
  if (!FGestionDelegation || (AParametres != nullptr && !*AParametres))
    throw Exception(ChargerChaineRessource(ServiceParametrageDelegation_RS_ConfigurationIntrouvable));
}

// Called before the write, so an entry shows what was asked for, even if the holder then raises.
void TServiceParametrageDelegation::JournaliserEcriture(StringView AOperation,
                                                        TypeDelegationAuthentification AProtocole,
                                                        const TGUID& AId) const {
  if (!FJournal) return;
  const IPtr<ISessionUtilisateur> session = GetSession();
  // The five arguments fill %0:s to %4:s in order; without a session the last two are empty texts.
  FJournal->Ecrire(Format(ServiceParametrageDelegation_RS_AppelEcriture_SSSSS, AOperation,
                          NomTypeDelegation(AProtocole), AId.EnTexte(),
                          session ? session->GetIdSession().EnTexte() : String(),
                          session ? session->GetIdInterlocuteur().EnTexte() : String()));
}

IPtr<IParametresDelegationAuthentification> TServiceParametrageDelegation::VerifierParametresV1(
    const IPtr<IParametresDelegationAuthentification>& AParametres) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Verifier(&AParametres);
  // The search takes the whole configuration rather than an identifier, so callers should go on
  // with the object returned and not with the one they sent.
  IPtr<IParametresDelegationAuthentification> stockes =
      FGestionDelegation->ChercherParametresCorrespondants(AParametres);
  if (!stockes) {
    JournaliserEcriture(u"VerifierParametresV1", AParametres->GetProtocole(), AParametres->GetIdParametres());
    // The new record keeps the sender's identifier, but its name goes through NomUnique so as not
    // to clash with a stored one. It starts without the settings, which CopierDepuis adds before
    // the record is handed back to the holder.
    stockes = FGestionDelegation->CreerParametres(
        AParametres->GetProtocole(), AParametres->GetIdParametres(),
        FGestionDelegation->NomUnique(AParametres->GetProtocole(), AParametres->GetNom()),
        AParametres->GetIdSourceIdentifiant(), u"");
    stockes->CopierDepuis(AParametres);
    FGestionDelegation->SetParametresDelegation(stockes);
  } else if (!stockes->GetActif() && !stockes->EstIdentique(AParametres)) {
    // Journals the stored record's protocol and identifier, since that is the record being
    // changed.
    JournaliserEcriture(u"VerifierParametresV1", stockes->GetProtocole(), stockes->GetIdParametres());
    stockes->CopierDepuis(AParametres);
    FGestionDelegation->SetParametresDelegation(stockes);
  }
  // An active record comes back untouched even when it differs from AParametres; an inactive
  // identical one is also returned without a write or a journal entry.
  return stockes;
}

IPtr<IParametresDelegationAuthentification> TServiceParametrageDelegation::VerifierParametresV2(
    TypeDelegationAuthentification AProtocole, const TGUID& AIdentifiant, bool& AActif) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Set before the checks so that the output has a defined value even when Verifier raises.
  AActif = false;
  Verifier();
  IPtr<IParametresDelegationAuthentification> parametres = FGestionDelegation->GetParametres(AProtocole, AIdentifiant);
  // An unknown identifier gives nil and false, not an exception.
  AActif = parametres && parametres->GetActif();
  return parametres;
}

TGUID TServiceParametrageDelegation::AjouterParametres(const IPtr<IParametresDelegationAuthentification>& AParametres) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Verifier(&AParametres);
  JournaliserEcriture(u"AjouterParametres", AParametres->GetProtocole(), AParametres->GetIdParametres());
  // The identifier answered is the one the holder returns, so callers should use it for later
  // calls.
  return FGestionDelegation->AjouterParametres(AParametres, true);
}

void TServiceParametrageDelegation::ModifierParametres(const IPtr<IParametresDelegationAuthentification>& AParametres) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Verifier(&AParametres);
  JournaliserEcriture(u"ModifierParametres", AParametres->GetProtocole(), AParametres->GetIdParametres());
  const IPtr<IParametresDelegationAuthentification> stockes =
      FGestionDelegation->GetParametres(AParametres->GetProtocole(), AParametres->GetIdParametres());
  // Unlike VerifierParametresV1, a missing record is an error here and is never created; the
  // attempt has already been journalled.
  if (!stockes) throw Exception(ChargerChaineRessource(ServiceParametrageDelegation_RS_ConfigurationIntrouvable));
  // The name is set by its own call, and only when it changes.
  if (stockes->GetNom() != AParametres->GetNom()) stockes->SetNom(AParametres->GetNom());
  stockes->CopierDepuis(AParametres);
  FGestionDelegation->SetParametresDelegation(stockes);
}

IPtr<IParametresDelegationAuthentification> TServiceParametrageDelegation::GetParametresDeProtocole(
    TypeDelegationAuthentification AProtocole, const TGUID& AIdentifiant) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Verifier();
  return FGestionDelegation->GetParametres(AProtocole, AIdentifiant);
}

TArrayParametresDelegationAuthentification TServiceParametrageDelegation::RecupererTousLesParametres() {
  QL_VERIFIER_SEQUENCE(FSequence);
  Verifier();
  return FGestionDelegation->GetTousLesParametres();
}

TArrayParametresDelegationAuthentification TServiceParametrageDelegation::SupprimerParametres(
    TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Verifier();
  JournaliserEcriture(u"SupprimerParametres", AProtocole, AIdParametres);
  FGestionDelegation->SupprimerParametres(AProtocole, AIdParametres);
  return {};
}

IPtr<IParametresCommunDelegationAuthentification> TServiceParametrageDelegation::RecupererConfigurationCommune() {
  QL_VERIFIER_SEQUENCE(FSequence);
  Verifier();
  // A fresh object is filled on each call, so setting its fields leaves the holder's own values
  // alone.
  const auto commun = Creer<TParametresCommunDelegationAuthentification>();
  commun->SetCertificat(FGestionDelegation->GetCertificat());
  commun->SetGereEntityIdForce(FGestionDelegation->GetGereEntityIdForce());
  commun->SetEntityId(FGestionDelegation->GetEntityId());
  TypeUrlPubliquesModeles modeles;
  // The array is indexed by the protocol's numeric value: with five templates, indexes 0 to 4 are
  // each cast to the enumeration, so its values must stay contiguous from 0.
  for (size_t protocole = 0; protocole < modeles.size(); ++protocole)
    modeles[protocole] =
        FGestionDelegation->GetUrlPubliqueModele(static_cast<TypeDelegationAuthentification>(protocole));
  commun->SetUrlPubliquesModeles(modeles);
  return commun;
}

}  // namespace ql
