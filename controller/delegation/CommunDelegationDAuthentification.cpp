/*
 * Holds the configurations of delegated authentication, the settings they share (certificate,
 * entity identifier, model service addresses) and the live delegations made from them. The
 * constructor reads the persisted section, and methods that change the stored configurations or
 * shared settings write it back through Sauver. Storing, activating or removing a configuration
 * leaves the live delegations as they are: AppliquerChangementsAChaud rebuilds them, after a trial
 * pass. SetGestionnaireMiseAJourFichiers has to come before it if configurations are to wait for
 * their metadata in FAttenteMetadata. Subscribers are told of a new certificate and of a stored
 * configuration, after the write.
 */
#include "controller/delegation/CommunDelegationDAuthentification.h"

#include <algorithm>
#include <string>
#include <utility>

#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"
#include "controller/delegation/cadre/ParametresCommunDelegationAuthentification.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/texte/ConversionChaine.h"
#include "security/delegation/DecorationsParametresDelegation.h"

namespace ql {

namespace {

constexpr char16_t kRacineMetadata[] = u"EntityDescriptor";

// A GUID's text without its braces.
String GUIDSansAccolades(const TGUID& AId) {
  const String texte = AId.EnTexte();
  // Drops one character at each end, so the text must have at least two: the usual 38 characters
  // of a braced GUID give 36.
  return texte.substr(1, texte.size() - 2);
}

}  // namespace

TCommunDelegationDAuthentification::TCommunDelegationDAuthentification(
    IPtr<IPersistanceParametresApplicatif> APersistance, IPtr<ICustomJournal> AJournal,
    IPtr<IGenreEspaceAdaptateur> AGenreEspaceAdaptateur, IPtr<IGestionSourcesIdentifiantsDelegation> ASources)
    : TImplemente(true),
      FPersistance(std::move(APersistance)),
      FGenreEspaceAdaptateur(std::move(AGenreEspaceAdaptateur)),
      FCommun(Creer<TParametresCommunDelegationAuthentification>()),
      FJournal(std::move(AJournal)),
      FSources(std::move(ASources)) {
  // Construction can write as well as read: Lire saves when it has changed something, and an
  // exception from Sauver then leaves the constructor.
  Lire();
}

void TCommunDelegationDAuthentification::Journaliser(StringView ALigne) {
  if (FJournal) FJournal->Ecrire(ALigne);
}

// Loads the shared settings first, then the configurations, bringing each into line with those
// settings. The changes are gathered in ecrire, so that at most one write is made, at the end.
void TCommunDelegationDAuthentification::Lire() {
  Journaliser(ChargerChaineRessource(CommunDelegationDAuthentification_RS_LecturePersistance));
  const TIndentationJournal indentation(FJournal);
  bool ecrire = false;
  TNoeudDOM section;
  bool duModele = false;
  int32_t version = 1;
  // A section of another version is not read: the list of configurations stays empty and the
  // shared settings keep their initial values.
  if (FPersistance && FPersistance->AtteindreNoeud(kSectionDelegationDAuthentification, section, duModele, version) &&
      (version == 2 || version == kVersionSectionDelegation)) {
    // A section taken from the model, or in version 2, is written back at the end in the current
    // version even if nothing else changes.
    if (duModele || version == 2) ecrire = true;
    // Must come before the loop, which uses the shared certificate to read each configuration and
    // the shared model addresses to correct it.
    FCommun->LireXML(section);
    for (const TNoeudDOM& element : TXMLUtils::SelectionnerNoeuds(section, kElementParametresDelegation)) {
      const IPtr<IParametresDelegationAuthentification> parametres =
          TFabriqueDelegationAuthentification::LireParametres(element, version, FGenreEspaceAdaptateur,
                                                              FCommun->GetCertificat(), ecrire);
      if (!parametres) continue;
      Journaliser(Format(CommunDelegationDAuthentification_RS_LectureParametrage_SSS, parametres->GetNom(),
                         parametres->GetIdParametres().EnTexte(), NomTypeDelegation(parametres->GetProtocole())));
      // A model address that is set wins over the one stored with the configuration. With model A
      // and stored address B, the configuration gets A and the section is saved; an empty model
      // leaves B. Unlike DonnerUrlDeService, this adds no address to a configuration that has no
      // such decoration.
      const String modele = GetUrlPubliqueModele(parametres->GetProtocole());
      if (!modele.empty()) {
        if (const auto url = Interroger<IDecorationParametresAvecUrlDeService>(parametres);
            url && url->GetUrlDeService() != modele) {
          Journaliser(Format(CommunDelegationDAuthentification_RS_MiseAJourUrlDeService_SSSS, modele,
                             parametres->GetNom(), parametres->GetIdParametres().EnTexte(),
                             NomTypeDelegation(parametres->GetProtocole())));
          url->SetUrlDeService(modele);
          ecrire = true;
        }
      }
      // An entity identifier carried by a configuration moves up to the shared settings. If
      // several configurations carry one, the last read stays.
      if (const auto entityId = Interroger<IDecorationParametresAvecEntityId>(parametres)) {
        FCommun->SetEntityId(entityId->GetEntityId());
        ecrire = true;
      }
      // Reading adds every element: a second one of the same protocol and
      // identifier is stored too, as the file has it.
      FParametres.push_back(parametres);
    }
  }
  // Tested after the loop, so that an identifier found in the section or in a configuration is
  // kept. A generated one has to be saved, otherwise the next start would generate another and
  // identity providers would no longer recognise the service.
  if (FCommun->GetEntityId().empty()) {
    FCommun->SetEntityId(GenererEntityId());
    ecrire = true;
  }
  if (ecrire) Sauver();
}

void TCommunDelegationDAuthentification::Sauver() {
  // Without a store the changes live in memory only, and callers get no sign of it.
  if (!FPersistance) return;
  Journaliser(ChargerChaineRessource(CommunDelegationDAuthentification_RS_EcriturePersistance));
  const TIndentationJournal indentation(FJournal);
  try {
    // The whole section is rebuilt from FCommun and FParametres in the current version, so what is
    // not held in those two is not written here.
    const TNoeudDOM section =
        FPersistance->AjouterNoeud(kSectionDelegationDAuthentification, kVersionSectionDelegation, true);
    FCommun->EcrireXML(section);
    for (const IPtr<IParametresDelegationAuthentification>& parametres : FParametres)
      parametres->EcrireXML(TXMLUtils::AjouterNoeudFils(section, kElementParametresDelegation), FEcritureComplete);
    // A write refused because another process changed the file is told to
    // the store's change handler.
    static_cast<void>(FPersistance->EcrireFichier());
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    Journaliser(MessageException(e));
    // The exception goes on to the caller, but the change in memory that led to the write is not
    // undone. Callers that notify subscribers do so after Sauver, so a failure here also means
    // that nobody is told.
    throw;
  }
}

IPtr<ICertificat> TCommunDelegationDAuthentification::GetCertificat() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FCommun->GetCertificat();
}

void TCommunDelegationDAuthentification::DonnerCertificat(
    const IPtr<IParametresDelegationAuthentification>& AParametres) {
  const IPtr<ICertificat> certificat = FCommun->GetCertificat();
  // With no shared certificate the configuration keeps whatever it already has.
  if (!certificat) return;
  if (const auto decoration = Interroger<IDecorationParametresAvecCertificat>(AParametres)) {
    decoration->SetCertificat(certificat);
    return;
  }
  AParametres->AjouterDecoration(IDecorationParametresAvecCertificat::IID,
                                 Creer<TDecorationParametresAvecCertificat>(certificat));
}

// Adds the address decoration when the configuration has none, then writes AUrl, even an empty
// one. CreerParametres and AjouterParametres therefore test for an empty address before calling,
// while SetUrlPubliqueModele passes it on.
void DonnerUrlDeService(const IPtr<IParametresDelegationAuthentification>& AParametres, StringView AUrl) {
  IPtr<IDecorationParametresAvecUrlDeService> decoration =
      Interroger<IDecorationParametresAvecUrlDeService>(AParametres);
  if (!decoration) {
    const auto nouvelle = Creer<TDecorationParametresAvecUrlDeService>();
    AParametres->AjouterDecoration(IDecorationParametresAvecUrlDeService::IID, nouvelle);
    decoration = nouvelle;
  }
  decoration->SetUrlDeService(AUrl);
}

// Pushes the certificate to three places: the shared settings, each stored configuration and the
// live delegations. ACertificat is handed on even when null, where DonnerCertificat would stop.
void TCommunDelegationDAuthentification::SetCertificat(IPtr<ICertificat> ACertificat) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Journaliser(ChargerChaineRessource(CommunDelegationDAuthentification_RS_SetCertificat));
  FCommun->SetCertificat(ACertificat);
  for (const IPtr<IParametresDelegationAuthentification>& parametres : FParametres) {
    if (const auto decoration = Interroger<IDecorationParametresAvecCertificat>(parametres))
      decoration->SetCertificat(ACertificat);
    else
      parametres->AjouterDecoration(IDecorationParametresAvecCertificat::IID,
                                    Creer<TDecorationParametresAvecCertificat>(ACertificat));
  }
  // The delegations that encrypt are updated in place, so a new certificate reaches them without
  // AppliquerChangementsAChaud.
  for (const TypeDelegation& delegation : FDelegations)
    if (const auto chiffrement = Interroger<IDelegationAuthentificationAvecChiffrement>(delegation.Delegation))
      chiffrement->SetCertificat(ACertificat);
  Sauver();
  // A copy, because a subscriber may call Abonner or Desabonner while being told, which would
  // invalidate a loop over FAbonnes.
  const std::vector<IPtr<INotifDelegationDAuthentification>> abonnes = FAbonnes;
  for (const IPtr<INotifDelegationDAuthentification>& abonne : abonnes) abonne->SurModificationCertificat();
}

std::vector<uint8_t> TCommunDelegationDAuthentification::GetEmpreinteCertificat() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return THlpCertificat::EmpreinteDeCertificat(FCommun->GetCertificat(), kAlgorithmeEmpreinteSHA1);
}

// The protocol's numeric value is the index into the models. A value past the end gives an empty
// string, which callers treat as having no model.
String TCommunDelegationDAuthentification::GetUrlPubliqueModele(TypeDelegationAuthentification AProtocole) {
  const auto indice = static_cast<size_t>(AProtocole);
  const TypeUrlPubliquesModeles modeles = FCommun->GetUrlPubliquesModeles();
  return indice < modeles.size() ? modeles[indice] : String();
}

void TCommunDelegationDAuthentification::SetUrlPubliqueModele(TypeDelegationAuthentification AProtocole,
                                                              StringView AUrl) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Journaliser(
      Format(CommunDelegationDAuthentification_RS_SetUrlPubliqueModele_SS, NomTypeDelegation(AProtocole), AUrl));
  TypeUrlPubliquesModeles modeles = FCommun->GetUrlPubliquesModeles();
  const auto indice = static_cast<size_t>(AProtocole);
  // A protocol outside the models changes nothing and saves nothing, though the journal line above
  // has already been written.
  if (indice >= modeles.size()) return;
  modeles[indice] = String(AUrl);
  // The models were changed in a local variable, so they have to be set back as a whole. The loop
  // below then gives the address to each stored configuration of the protocol, active or not.
  FCommun->SetUrlPubliquesModeles(modeles);
  for (const IPtr<IParametresDelegationAuthentification>& parametres : FParametres)
    if (parametres->GetProtocole() == AProtocole) DonnerUrlDeService(parametres, AUrl);
  Sauver();
}

TypeModesDeLogin TCommunDelegationDAuthentification::GetModesDeLoginSupportes(
    TypeDelegationAuthentification AProtocole) {
  return TFabriqueDelegationAuthentification::GetModesDeLoginSupportes(AProtocole);
}

TypeOrdinauxEspaces TCommunDelegationDAuthentification::GetEspacesSupportes(TypeDelegationAuthentification AProtocole) {
  return TFabriqueDelegationAuthentification::GetEspacesSupportes(AProtocole);
}

String TCommunDelegationDAuthentification::GetEntityId() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FCommun->GetEntityId();
}

bool TCommunDelegationDAuthentification::GetGereEntityIdForce() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FCommun->GetGereEntityIdForce();
}

void TCommunDelegationDAuthentification::SetGereEntityIdForce(bool AValeur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FCommun->SetGereEntityIdForce(AValeur);
  Sauver();
}

void TCommunDelegationDAuthentification::Abonner(const IPtr<INotifDelegationDAuthentification>& AAbonne) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // A null subscriber is ignored, and one already present is not added again, so each is told once
  // per change.
  if (AAbonne && std::find(FAbonnes.begin(), FAbonnes.end(), AAbonne) == FAbonnes.end()) FAbonnes.push_back(AAbonne);
}

void TCommunDelegationDAuthentification::Desabonner(const IPtr<INotifDelegationDAuthentification>& AAbonne) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FAbonnes.erase(std::remove(FAbonnes.begin(), FAbonnes.end(), AAbonne), FAbonnes.end());
}

// The stored configuration judges the match, with AParametres as the argument. The first match in
// stored order is returned, or null.
IPtr<IParametresDelegationAuthentification> TCommunDelegationDAuthentification::ChercherParametresCorrespondants(
    const IPtr<IParametresDelegationAuthentification>& AParametres) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!AParametres) return nullptr;
  for (const IPtr<IParametresDelegationAuthentification>& parametres : FParametres)
    if (parametres->Correspond(AParametres)) return parametres;
  return nullptr;
}

// Makes a configuration without putting it into FParametres. The null test comes before FSources
// is told, so a protocol that has no configuration throws and leaves the sources untouched.
IPtr<IParametresDelegationAuthentification> TCommunDelegationDAuthentification::NouveauxParametres(
    TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres, StringView ANom,
    const TGUID& AIdSourceIdentifiant) {
  const IPtr<IParametresDelegationAuthentification> parametres =
      TFabriqueDelegationAuthentification::InstancierParametres(AProtocole, AIdParametres, ANom, AIdSourceIdentifiant);
  if (!parametres)
    throw Exception(
        Format(CommunDelegationDAuthentification_RS_ProtocoleSansParametres_S, NomTypeDelegation(AProtocole)));
  if (FSources) FSources->NouveauxParametres(ANom, AIdSourceIdentifiant);
  return parametres;
}

// The result belongs to the caller and is neither stored nor saved: AjouterParametres or
// SetParametresDelegation does that. FSources, however, has been told of it already.
IPtr<IParametresDelegationAuthentification> TCommunDelegationDAuthentification::CreerParametres(
    TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres, StringView ANom,
    const TGUID& AIdSourceIdentifiant, StringView AUrlDeService) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const IPtr<IParametresDelegationAuthentification> parametres =
      NouveauxParametres(AProtocole, AIdParametres, ANom, AIdSourceIdentifiant);
  if (!AUrlDeService.empty()) DonnerUrlDeService(parametres, AUrlDeService);
  DonnerCertificat(parametres);
  return parametres;
}

IPtr<IParametresDelegationAuthentification> TCommunDelegationDAuthentification::GetParametresActifs(
    TypeDelegationAuthentification AProtocole) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // If several are active, the first in stored order wins. AffecterActif leaves at most one active
  // per protocol as long as identifiers differ, but SetParametresDelegation does not check this.
  for (const IPtr<IParametresDelegationAuthentification>& parametres : FParametres)
    if (parametres->GetProtocole() == AProtocole && parametres->GetActif()) return parametres;
  return nullptr;
}

TListeParametresDelegation TCommunDelegationDAuthentification::GetParametresDeProtocole(
    TypeDelegationAuthentification AProtocole) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TListeParametresDelegation liste;
  for (const IPtr<IParametresDelegationAuthentification>& parametres : FParametres)
    if (parametres->GetProtocole() == AProtocole) liste.push_back(parametres);
  return liste;
}

// The list is a copy but its pointers lead to the stored configurations. A change made through one
// of them is therefore seen here at once, yet reaches the file only at the next Sauver.
TListeParametresDelegation TCommunDelegationDAuthentification::GetTousLesParametres() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FParametres;
}

// Protocol and identifier together make the key. With a duplicate read from the file, the first
// one is found; -1 means none.
int32_t TCommunDelegationDAuthentification::IndiceParametres(TypeDelegationAuthentification AProtocole,
                                                             const TGUID& AIdParametres) const {
  for (size_t i = 0; i < FParametres.size(); ++i)
    if (FParametres[i]->GetProtocole() == AProtocole && FParametres[i]->GetIdParametres() == AIdParametres)
      return static_cast<int32_t>(i);
  return -1;
}

IPtr<IParametresDelegationAuthentification> TCommunDelegationDAuthentification::GetParametres(
    TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const int32_t indice = IndiceParametres(AProtocole, AIdParametres);
  return indice < 0 ? nullptr : FParametres[static_cast<size_t>(indice)];
}

// Several configurations of one protocol can each have a delegation for the same client kind; this
// gives the one that stands first in the list.
IPtr<IDelegationAuthentification> TCommunDelegationDAuthentification::GetDelegation(
    TypeDelegationClient ATypeClient, TypeDelegationAuthentification AProtocole) {
  QL_VERIFIER_SEQUENCE(FSequence);
  for (const TypeDelegation& delegation : FDelegations)
    if (delegation.TypeClient == ATypeClient && delegation.Protocole == AProtocole) return delegation.Delegation;
  return nullptr;
}

IPtr<IDelegationAuthentification> TCommunDelegationDAuthentification::GetDelegationDeProtocole(
    TypeDelegationClient ATypeClient, TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres) {
  QL_VERIFIER_SEQUENCE(FSequence);
  for (const TypeDelegation& delegation : FDelegations)
    if (delegation.TypeClient == ATypeClient && delegation.Protocole == AProtocole &&
        delegation.IdParametres == AIdParametres)
      return delegation.Delegation;
  return nullptr;
}

// Searches without the protocol, for callers that know only the identifier, such as the waiting
// list when it checks whether a delegation exists already.
IPtr<IDelegationAuthentification> TCommunDelegationDAuthentification::GetDelegationDeParametres(
    TypeDelegationClient ATypeClient, const TGUID& AIdParametres) {
  QL_VERIFIER_SEQUENCE(FSequence);
  for (const TypeDelegation& delegation : FDelegations)
    if (delegation.TypeClient == ATypeClient && delegation.IdParametres == AIdParametres) return delegation.Delegation;
  return nullptr;
}

// The first active configuration that holds the space decides alone. If its delegation is not
// made, for instance because its metadata are awaited, the result is null and later configurations
// are not tried.
IPtr<IDelegationAuthentification> TCommunDelegationDAuthentification::GetDelegationPourEspace(
    TypeOrdinalEspace AEspace) {
  QL_VERIFIER_SEQUENCE(FSequence);
  for (const IPtr<IParametresDelegationAuthentification>& parametres : FParametres)
    if (parametres->GetActif() && parametres->GetEspaces().Contient(AEspace))
      return GetDelegationDeParametres(dcLeger, parametres->GetIdParametres());
  return nullptr;
}

// With AVerificationSeule the delegation is built and then let go, so only an exception from the
// factory tells that it cannot be made. When the factory gives none, the call returns silently; a
// caller that needs to know looks for it with GetDelegationDeParametres.
void TCommunDelegationDAuthentification::InstancierDelegation(
    TypeDelegationClient ATypeClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
    bool AVerificationSeule) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const IPtr<IDelegationAuthentification> delegation =
      TFabriqueDelegationAuthentification::InstancierDelegation(ATypeClient, AParametres, FCommun);
  if (!delegation || AVerificationSeule) return;
  const TGUID id = delegation->GetId();
  // There is one entry per client kind and identifier. A new delegation takes the place of the old
  // one, which keeps the order that GetDelegations and GetDelegation follow.
  for (TypeDelegation& existante : FDelegations)
    if (existante.TypeClient == ATypeClient && existante.IdParametres == id) {
      existante.Delegation = delegation;
      return;
    }
  FDelegations.push_back({ATypeClient, delegation->GetProtocole(), id, delegation});
}

void TCommunDelegationDAuthentification::SupprimerDelegations(TypeDelegationClient ATypeClient) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FAppels.Noter("SupprimerDelegations(" + std::to_string(static_cast<int>(ATypeClient)) + ")");
  // Those awaiting their metadata go with the others.
  if (FAttenteMetadata) FAttenteMetadata->Oublier(ATypeClient);
  std::vector<TypeDelegation> retirees;
  // Moves the delegations to remove to the end without disturbing the order of the others.
  // Removing dcLourd from lourd A, léger B, lourd C leaves B in the list and takes A and C into
  // retirees, which is destroyed as the method ends.
  auto fin = std::stable_partition(FDelegations.begin(), FDelegations.end(),
                                   [&](const TypeDelegation& d) { return d.TypeClient != ATypeClient; });
  retirees.assign(std::make_move_iterator(fin), std::make_move_iterator(FDelegations.end()));
  FDelegations.erase(fin, FDelegations.end());
  // The delegations go once the list no longer holds them.
}

TListeDelegations TCommunDelegationDAuthentification::GetDelegations(TypeDelegationClient ATypeClient,
                                                                     TypeProtocolesDelegation AProtocoles) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TListeDelegations liste;
  for (const TypeDelegation& delegation : FDelegations)
    if (delegation.TypeClient == ATypeClient && AProtocoles.Contient(delegation.Protocole))
      liste.push_back(delegation.Delegation);
  return liste;
}

// Only names of the same protocol count, and the number is put after ANom, not after the last
// candidate. If "Portail" and "Portail 1" are taken, the loop tries both and returns "Portail 2".
String TCommunDelegationDAuthentification::NomUnique(TypeDelegationAuthentification AProtocole, StringView ANom) {
  QL_VERIFIER_SEQUENCE(FSequence);
  String candidat(ANom);
  int32_t compteur = 0;
  const auto pris = [&] {
    for (const IPtr<IParametresDelegationAuthentification>& parametres : FParametres)
      if (parametres->GetProtocole() == AProtocole && parametres->GetNom() == candidat) return true;
    return false;
  };
  while (pris()) candidat = Format(u"%s %d", ANom, ++compteur);
  return candidat;
}

// Works as an exclusive choice within a protocol. With A active, choosing B with true makes A
// inactive and B active; with false both end up inactive, as they do when the identifier is
// unknown. Live delegations are left alone until AppliquerChangementsAChaud.
void TCommunDelegationDAuthentification::AffecterActif(TypeDelegationAuthentification AProtocole,
                                                       const TGUID& AIdParametres, bool AActif) {
  QL_VERIFIER_SEQUENCE(FSequence);
  for (const IPtr<IParametresDelegationAuthentification>& parametres : FParametres)
    if (parametres->GetProtocole() == AProtocole)
      parametres->SetActif(parametres->GetIdParametres() == AIdParametres && AActif);
  Sauver();
}

// Login modes and spaces are set per protocol: each configuration of it gets the same ones. If a
// protocol comes twice in AAffectations, the later entry wins. One write covers them all.
void TCommunDelegationDAuthentification::AffecterModesDeLoginOuEspaces(
    const std::vector<TypeAffectationsProtocole>& AAffectations) {
  QL_VERIFIER_SEQUENCE(FSequence);
  for (const TypeAffectationsProtocole& affectation : AAffectations)
    for (const IPtr<IParametresDelegationAuthentification>& parametres : FParametres)
      if (parametres->GetProtocole() == affectation.Protocole) {
        parametres->SetModesDeLogin(affectation.ModesDeLogin);
        parametres->SetEspaces(affectation.Espaces);
      }
  Sauver();
}

TGUID TCommunDelegationDAuthentification::AjouterParametres(
    const IPtr<IParametresDelegationAuthentification>& AParametres, bool ACopier) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The caller's object is renamed even when a copy is stored, so the caller sees the name finally
  // kept.
  AParametres->SetNom(NomUnique(AParametres->GetProtocole(), AParametres->GetNom()));
  IPtr<IParametresDelegationAuthentification> stockes = AParametres;
  // Without ACopier the caller's own object is stored, with neither the model address nor the
  // certificate given to it. Later changes made by the caller then reach the stored configuration.
  if (ACopier) {
    stockes = NouveauxParametres(AParametres->GetProtocole(), AParametres->GetIdParametres(), AParametres->GetNom(),
                                 AParametres->GetIdSourceIdentifiant());
    // The address and the certificate are given after the copy, so that the shared values win over
    // those that came from AParametres.
    stockes->CopierDepuis(AParametres);
    if (const String modele = GetUrlPubliqueModele(stockes->GetProtocole()); !modele.empty())
      DonnerUrlDeService(stockes, modele);
    DonnerCertificat(stockes);
  }
  SetParametresDelegation(stockes);
  return stockes->GetIdParametres();
}

// Replaces the configuration that has the same protocol and identifier, keeping its place in the
// list, or adds a new one. Then it saves and tells the subscribers; the live delegations are not
// rebuilt here.
void TCommunDelegationDAuthentification::SetParametresDelegation(
    const IPtr<IParametresDelegationAuthentification>& AParametres) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Journaliser(Format(CommunDelegationDAuthentification_RS_SetParametresDelegation_SSS,
                     NomTypeDelegation(AParametres->GetProtocole()), AParametres->GetIdParametres().EnTexte(),
                     AParametres->GetNom()));
  // Such a configuration is journalled but not stored or saved, and subscribers hear nothing.
  if (AParametres->GetProtocole() == daAucune) return;
  const int32_t indice = IndiceParametres(AParametres->GetProtocole(), AParametres->GetIdParametres());
  if (indice >= 0) {
    FParametres[static_cast<size_t>(indice)] = AParametres;
  } else {
    // Keeps the rule of AffecterModesDeLoginOuEspaces that a protocol's configurations share
    // spaces and login modes: a new one takes those of the first, losing its own. The first of its
    // protocol keeps what it came with.
    for (const IPtr<IParametresDelegationAuthentification>& premier : FParametres)
      if (premier->GetProtocole() == AParametres->GetProtocole()) {
        AParametres->SetEspaces(premier->GetEspaces());
        AParametres->SetModesDeLogin(premier->GetModesDeLogin());
        break;
      }
    FParametres.push_back(AParametres);
  }
  Sauver();
  const std::vector<IPtr<INotifDelegationDAuthentification>> abonnes = FAbonnes;
  for (const IPtr<INotifDelegationDAuthentification>& abonne : abonnes) abonne->SurModificationParametres(AParametres);
}

void TCommunDelegationDAuthentification::SupprimerParametres(TypeDelegationAuthentification AProtocole,
                                                             const TGUID& AIdParametres) {
  QL_VERIFIER_SEQUENCE(FSequence);
  Journaliser(Format(CommunDelegationDAuthentification_RS_SuppressionParametres_SS, NomTypeDelegation(AProtocole),
                     AIdParametres.EnTexte()));
  const int32_t indice = IndiceParametres(AProtocole, AIdParametres);
  if (indice < 0) return;
  // Holds the configuration beyond its removal from the list, until the method ends. A delegation
  // already made from it stays in FDelegations until the next rebuild, and subscribers are not
  // told.
  const IPtr<IParametresDelegationAuthentification> parametres = FParametres[static_cast<size_t>(indice)];
  parametres->LibererRessources();
  FParametres.erase(FParametres.begin() + indice);
  Sauver();
}

String TCommunDelegationDAuthentification::GetMetadataFederation(const TGUID& AIdParametres) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(kRacineMetadata);
  const TNoeudDOM racine = document->ElementRacine();
  // An XML ID may not begin with a digit, as a GUID's text can, hence the underscore. The ID is
  // new at each call, so two documents with the same content still differ.
  TXMLUtils::AffecterAttribut(racine, u"ID", u"_" + GUIDSansAccolades(CreerGUID()));
  const String entityIdCommun = FCommun->GetEntityId();
  String entityId = entityIdCommun;
  // A forced identifier replaces the shared one only when a configuration is named and its forced
  // value is not empty. An unknown identifier falls back to the shared one.
  if (!AIdParametres.EstNul())
    for (const IPtr<IParametresDelegationAuthentification>& parametres : FParametres)
      if (parametres->GetIdParametres() == AIdParametres) {
        if (const String force = parametres->GetEntityIdForce(); !force.empty()) entityId = force;
        break;
      }
  TXMLUtils::AffecterAttribut(racine, u"entityID", entityId);
  TXMLUtils::AffecterAttribut(racine, u"xmlns", kEspaceNomsMetadataSaml);
  // If configuration A forces "portail", the document bears that name and A alone feeds it. If A
  // forces nothing, or the same value as the shared one, all configurations may feed it.
  const bool seule = entityId != entityIdCommun;
  // Walks the protocols in the order of their values, so the document does not depend on how
  // protocols are mixed in FParametres. Within one protocol the stored order holds. Inactive
  // configurations are included.
  for (int32_t protocole = daAucune; protocole <= daSAML; ++protocole)
    for (const IPtr<IParametresDelegationAuthentification>& parametres : FParametres) {
      if (parametres->GetProtocole() != static_cast<TypeDelegationAuthentification>(protocole)) continue;
      if (seule && parametres->GetIdParametres() != AIdParametres) continue;
      if (const auto alimentation = Interroger<IAlimentationMetadata>(parametres))
        alimentation->AlimenterMetadata(racine, FCommun->GetCertificat());
    }
  return TXMLUtils::DocumentEnChaine(document, false);
}

void TCommunDelegationDAuthentification::SetGestionnaireMiseAJourFichiers(
    IPtr<IGestionnaireMiseAjourFichiers> AGestionnaire) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The former waiting list is destroyed first, which unsubscribes it and loses its entries; only
  // AppliquerChangementsAChaud notes them again. With a null manager nothing waits, and
  // configurations whose download is under way are then tried at once.
  FAttenteMetadata.reset();
  if (AGestionnaire)
    FAttenteMetadata = std::make_unique<TAttenteMetadataDelegations>(
        this, std::move(AGestionnaire), [this](int32_t, StringView ALigne) { Journaliser(ALigne); },
        [] { return true; });
}

std::vector<TGUID> TCommunDelegationDAuthentification::DelegationsEnAttente(TypeDelegationClient ATypeClient) const {
  return FAttenteMetadata ? FAttenteMetadata->EnAttente(ATypeClient) : std::vector<TGUID>{};
}

// Works in two passes. The first only builds each delegation as a trial, so an exception there
// leaves those in service untouched; the second removes them and makes the new ones. If the second
// of two configurations fails its trial, the call ends with the old delegations still in place.
void TCommunDelegationDAuthentification::AppliquerChangementsAChaud() {
  QL_VERIFIER_SEQUENCE(FSequence);
  const TListeParametresDelegation parametres = FParametres;
  // A configuration whose metadata are still on their way is not checked:
  // it waits for them below instead of refusing the others.
  const auto attendra = [&](const IPtr<IParametresDelegationAuthentification>& p) {
    return FAttenteMetadata && MetadataEnAttente(p);
  };
  for (const TypeDelegationClient client : {dcLourd, dcLeger})
    for (const IPtr<IParametresDelegationAuthentification>& p : parametres)
      if (ParametresServentClient(client, p) && !attendra(p)) InstancierDelegation(client, p, true);
  for (const TypeDelegationClient client : {dcLourd, dcLeger}) {
    // Must come before the loop: it also forgets this client kind's waits, and would erase those
    // that Attendre is about to note.
    SupprimerDelegations(client);
    for (const IPtr<IParametresDelegationAuthentification>& p : parametres)
      if (ParametresServentClient(client, p) && !(FAttenteMetadata && FAttenteMetadata->Attendre(client, p)))
        InstancierDelegation(client, p, false);
  }
  // Called once the waits of both client kinds are noted, and after the delegations are made, so
  // that this subscription is the latest.
  if (FAttenteMetadata) FAttenteMetadata->Ecouter();
}

// The braces have to go because the urn:uuid form takes the bare 36 characters.
String TCommunDelegationDAuthentification::GenererEntityId() { return u"urn:uuid:" + GUIDSansAccolades(CreerGUID()); }

}  // namespace ql
