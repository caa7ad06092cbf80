/*
 * Reads and edits the data servers and secondary servers recorded in the user database, which SOAP
 * callers designate by GUID. Operations on the records reach the open database through Base(),
 * then turn the GUID into a record number, where 0 means unknown. Reads copy records into new
 * objects and answer an unknown GUID with an empty result. Setters first pass a guard on the
 * server's state, then leave the change to the database's service. Lists build on the same
 * record-number helpers, so they agree on which servers exist.
 */
#include "controller/soap/SWInfosServeurs.h"

#include <algorithm>
#include <utility>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
#include "controller/gestionbu/PublicationServeurSecondaire.h"
#include "controller/soap/utilisateurs/SWGestionUtilisateurs.h"
#include "framework/base/Exception.h"
#include "framework/texte/Chaine.h"

namespace ql {

// The port is served over SOAP only, never through a generated
// implementation of the invocation layer (whose frames have no form for
// arrays of owned objects): the declaration links to nothing generated.
QL_SERVICE_INVOCABLE_DECLARATION(ISWInfosServeurs)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWInfosServeurs)
bool QlEnregistrerInterfaceGeneree(const ISWInfosServeurs*) { return false; }

namespace {

// Builds an independent object, so the answer can be serialised and freed without touching the
// database record it came from.
std::unique_ptr<TParametresPublication> CopierParametresPublication(const TypeParametresPublication& AParametres) {
  auto copie = std::make_unique<TParametresPublication>();
  copie->AdresseIPEcoute = AParametres.AdresseIPEcoute;
  copie->PortTcpEcoute = AParametres.PortTcpEcoute;
  copie->AdresseIPEcouteAdmin = AParametres.AdresseIPEcouteAdmin;
  copie->PortTcpAdmin = AParametres.PortTcpAdmin;
  copie->Chiffre = AParametres.Chiffre;
  copie->Racine = AParametres.Racine;
  copie->AdressesIPLocale = AParametres.AdressesIPLocale;
  copie->NomMachineLocal = AParametres.NomMachineLocal;
  copie->AdressePublique = AParametres.AdressePublique;
  copie->PortTcpPublic = AParametres.PortTcpPublic;
  // A date never set stays the zero date.
  if (AParametres.DateDerniereUtilisation > 0) copie->DateDerniereUtilisation.Valeur = AParametres.DateDerniereUtilisation;
  return copie;
}

// Gives an object even when the server is unknown: number 0 or a record without content leaves the
// fields at their defaults. Callers can therefore pass the result of a GUID search directly, and
// the SOAP client recognises an unknown server by its empty GUID.
std::unique_ptr<TInfosServeurDonnees> InfosServeurDonnees(const TXiServeurDonnees& ATable, uint32_t ANumero) {
  auto infos = std::make_unique<TInfosServeurDonnees>();
  if (const TypeServeurDonnees* serveur = ANumero == 0 ? nullptr : ATable.Contenu(ANumero)) {
    infos->GUID = serveur->GUID;
    infos->NomSysteme = serveur->NomSysteme;
    infos->NomPublie = serveur->NomPublie;
    infos->FichierBase = serveur->FichierBase;
    infos->ParametresPublication = CopierParametresPublication(serveur->ParametresPublication);
  }
  return infos;
}

// Follows the same rule as for data servers, an object with default fields when nothing is found.
// It takes the whole base rather than one table because the owning data server's GUID has to be
// read from the other table.
std::unique_ptr<TInfosServeurSecondaire> InfosServeurSecondaire(const TBaseXiUTI& ABase, uint32_t ANumero) {
  auto infos = std::make_unique<TInfosServeurSecondaire>();
  const TXiServeurSecondaire& secondaires = *ABase.GetTable<TXiServeurSecondaire>();
  if (const TypeServeurSecondaire* serveur = ANumero == 0 ? nullptr : secondaires.Contenu(ANumero)) {
    infos->GUID = serveur->GUID;
    infos->NomPublie = serveur->NomPublie;
    infos->Genre = GenreSWDeServeurSecondaire(serveur->Genre);
    // The record holds only the number of its data server. If that number leads to no record, the
    // GUID stays empty and the rest of the description is still filled.
    if (const TypeServeurDonnees* donnees = ABase.GetTable<TXiServeurDonnees>()->Contenu(serveur->NumeroServeurDonnees))
      infos->GUIDServeurDonnees = donnees->GUID;
    infos->ParametresPublication = CopierParametresPublication(serveur->ParametresPublication);
  }
  return infos;
}

// The data servers, in record-number order.
std::vector<uint32_t> NumerosServeursDonnees(const TXiServeurDonnees& ATable) {
  std::vector<uint32_t> numeros;
  // Numbers whose record has no content are dropped here, so callers can go on to GetArticle with
  // those that remain.
  for (const uint32_t numero : ATable.GetNumerosArticles())
    if (ATable.Contenu(numero) != nullptr) numeros.push_back(numero);
  return numeros;
}

// Applies one of two strengths of guard. With AArreteExige, anything but ES_Arrete is refused;
// without it, only ES_EnService is. A server in some other state can thus have its port changed
// but not its machine name. Each refusal has its own message.
void VerifierEtat(TypeEtatServeur AEtat, bool AArreteExige) {
  if (AArreteExige) {
    if (AEtat != ES_Arrete) throw Exception(ChargerChaineRessource(SWInfosServeurs_RS_ServeurNonArrete));
  } else if (AEtat == ES_EnService) {
    throw Exception(ChargerChaineRessource(SWInfosServeurs_RS_ServeurActif));
  }
}

}  // namespace

TypeGenreServeurSecondaire GenreServeurSecondaireDeSW(TypeSWGenreServeurSecondaire AGenre) {
  // There is no default branch: GS_ServeurHTTP, and a value outside the enumeration, both leave
  // the switch and give the HTTP kind.
  switch (AGenre) {
    case GS_ServiceWeb:
      return GSS_ServeurServiceWeb;
    case GS_ClientEchangeData:
      return GSS_ClientEchangeData;
    case GS_ServeurHTTP:
      break;
  }
  return GSS_ServeurHttp;
}

// This is not the exact inverse of GenreServeurSecondaireDeSW, because the SOAP side has no relay
// kind. GSS_Relais becomes GS_ServiceWeb, which converts back to GSS_ServeurServiceWeb, so a kind
// read through the port and sent back may differ from the stored one.
TypeSWGenreServeurSecondaire GenreSWDeServeurSecondaire(TypeGenreServeurSecondaire AGenre) {
  switch (AGenre) {
    case GSS_ServeurServiceWeb:
    case GSS_Relais:
      return GS_ServiceWeb;
    case GSS_ClientEchangeData:
      return GS_ClientEchangeData;
    case GSS_ServeurHttp:
      break;
  }
  return GS_ServeurHTTP;
}

void TSWInfosServeurs::AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants) {
  // Optional, so the port can be registered without a user database manager; Base() then makes the
  // check at call time.
  DefinirClassVar(AComposants, {ComposantOptionnel<IGestionBaseUtilisateurs>(AExtensions)});
}

// ---- Helpers

TBaseXiUTI& TSWInfosServeurs::Base() const {
  // The base is asked for on each use and not kept, since the manager may have none open. A
  // missing manager and a closed base raise the same message.
  TBaseXiUTI* base = Composants().GestionBaseUtilisateurs ? Composants().GestionBaseUtilisateurs->GetBase() : nullptr;
  if (base == nullptr) throw Exception(ChargerChaineRessource(SWGestionUtilisateurs_RS_BaseNonOuverte));
  return *base;
}

// Turns the search's 0 into an exception, so setters never hand an unknown number to a service.
// Reads use the bare search instead and answer with an empty result.
uint32_t TSWInfosServeurs::NumeroServeurDonneesExistant(const String& AGUID) const {
  const uint32_t numero = Base().GetTable<TXiServeurDonnees>()->ChercherNumeroParGUID(AGUID);
  if (numero == 0) throw Exception(ChargerChaineRessource(SWInfosServeurs_RS_GUIDInconnu));
  return numero;
}

uint32_t TSWInfosServeurs::NumeroServeurSecondaireExistant(const String& AGUID) const {
  const uint32_t numero = Base().GetTable<TXiServeurSecondaire>()->ChercherNumeroParGUID(AGUID);
  if (numero == 0) throw Exception(ChargerChaineRessource(SWInfosServeurs_RS_GUIDInconnu));
  return numero;
}

// Used as the argument of a modification: it yields the record number only if the GUID is known
// and the state allows the change, so a refusal raises before the service modifies anything. An
// unknown GUID is reported ahead of a wrong state.
uint32_t TSWInfosServeurs::GarderServeurDonnees(const String& AGUID, TypeGardeEtat AGarde) const {
  const uint32_t numero = NumeroServeurDonneesExistant(AGUID);
  VerifierEtat(Base().GetTable<TXiServeurDonnees>()->GetArticle(numero).Etat, AGarde == TypeGardeEtat::Arrete);
  return numero;
}

// Same contract as GarderServeurDonnees, on the secondary servers' table and their own state, not
// that of the data server they belong to.
uint32_t TSWInfosServeurs::GarderServeurSecondaire(const String& AGUID, TypeGardeEtat AGarde) const {
  const uint32_t numero = NumeroServeurSecondaireExistant(AGUID);
  VerifierEtat(Base().GetTable<TXiServeurSecondaire>()->GetArticle(numero).Etat, AGarde == TypeGardeEtat::Arrete);
  return numero;
}

IServiceServeurDonnees& TSWInfosServeurs::ServiceServeurDonnees() const {
  return *GetServiceServeurDonnees(Base());
}

IServiceServeurSecondaire& TSWInfosServeurs::ServiceServeurSecondaire() const {
  return *GetServiceServeurSecondaire(Base());
}

std::vector<uint32_t> TSWInfosServeurs::ServeursDonneesAdministres(uint32_t AIdentAdministrateur) const {
  const TBaseXiUTI& base = Base();
  const uint32_t utilisateur = base.GetTable<TXiUtilisateur>()->ChercherNumeroParIdent(AIdentAdministrateur);
  // An unknown administrator gets an empty list, not an error, just like one who administers no
  // server.
  if (utilisateur == 0) return {};
  const TXiAffectationUtilisateur& affectations = *base.GetTable<TXiAffectationUtilisateur>();
  std::vector<uint32_t> administres;
  for (const uint32_t numero : NumerosServeursDonnees(*base.GetTable<TXiServeurDonnees>()))
    if (affectations.EstAdministrateurServeurDonnees(utilisateur, numero)) administres.push_back(numero);
  return administres;
}

// Sorts by a case-folded copy of the system name, then describes the servers in that order: "beta"
// and "Alpha" come out as Alpha, beta, with their original spelling. The numbers must designate
// existing records, as both callers ensure by starting from NumerosServeursDonnees.
TArrayOfInfosServeurDonnees TSWInfosServeurs::InfosServeursDonneesParNomSysteme(std::vector<uint32_t> ANumeros) const {
  const TXiServeurDonnees& table = *Base().GetTable<TXiServeurDonnees>();
  // System names are unique without regard to case: ordered the same way.
  std::vector<std::pair<String, uint32_t>> cles;
  cles.reserve(ANumeros.size());
  for (const uint32_t numero : ANumeros)
    cles.emplace_back(NormaliserPourComparaison(table.GetArticle(numero).NomSysteme, {coIgnoreCase}, false), numero);
  // Pairs compare by name first and by record number second, so the order is fully determined even
  // if two keys were equal.
  std::sort(cles.begin(), cles.end());
  TArrayOfInfosServeurDonnees liste;
  liste.reserve(cles.size());
  for (const auto& [cle, numero] : cles) liste.push_back(InfosServeurDonnees(table, numero));
  return liste;
}

// Returns a pointer into the table's own record, or null for an unknown GUID. It must be used at
// once and not kept across a modification of the base; the three readers below copy from it or
// compute a text immediately.
const TypeParametresPublication* TSWInfosServeurs::ParametresServeurSecondaire(const String& AGUID) const {
  const TXiServeurSecondaire& table = *Base().GetTable<TXiServeurSecondaire>();
  const uint32_t numero = table.ChercherNumeroParGUID(AGUID);
  const TypeServeurSecondaire* serveur = numero == 0 ? nullptr : table.Contenu(numero);
  return serveur == nullptr ? nullptr : &serveur->ParametresPublication;
}

// ---- Data servers

TArrayOfGUID TSWInfosServeurs::GetListeServeurDonnees() {
  // The GUIDs follow record-number order, whereas GetListeInfosServeursDonnees sorts by system
  // name, so the two lists cannot be matched by position.
  const TXiServeurDonnees& table = *Base().GetTable<TXiServeurDonnees>();
  TArrayOfGUID guids;
  for (const uint32_t numero : NumerosServeursDonnees(table)) guids.push_back(table.GetArticle(numero).GUID);
  return guids;
}

TArrayOfGUID TSWInfosServeurs::GetListeServeurDonneesDeLAdministrateur(uint32_t AIdentAdministrateur) {
  const TXiServeurDonnees& table = *Base().GetTable<TXiServeurDonnees>();
  TArrayOfGUID guids;
  for (const uint32_t numero : ServeursDonneesAdministres(AIdentAdministrateur))
    guids.push_back(table.GetArticle(numero).GUID);
  return guids;
}

TArrayOfInfosServeurDonnees TSWInfosServeurs::GetListeInfosServeursDonnees() {
  return InfosServeursDonneesParNomSysteme(NumerosServeursDonnees(*Base().GetTable<TXiServeurDonnees>()));
}

TArrayOfInfosServeurDonnees TSWInfosServeurs::GetListeInfosServeursDonneesDeLAdministrateur(
    uint32_t AIdentAdministrateur) {
  return InfosServeursDonneesParNomSysteme(ServeursDonneesAdministres(AIdentAdministrateur));
}

TInfosServeurDonnees* TSWInfosServeurs::GetInfosServeurDonnees(const String& AGUID) {
  const TXiServeurDonnees& table = *Base().GetTable<TXiServeurDonnees>();
  // Ownership of the object passes to the caller with release(). The pointer is not null even for
  // an unknown GUID, which gives an empty description.
  return InfosServeurDonnees(table, table.ChercherNumeroParGUID(AGUID)).release();
}

bool TSWInfosServeurs::CreerServeurDonnees(const String& AGUID) {
  // Starts at 0 so that the result is false if the service returns without assigning a number; a
  // refusal by exception goes through to the caller.
  uint32_t numero = 0;
  ServiceServeurDonnees().CreerAvecGUID(AGUID, numero);
  return numero != 0;
}

TParametresPublication* TSWInfosServeurs::GetParametresPublicationServeurDonnees(const String& AGUID) {
  const TXiServeurDonnees& table = *Base().GetTable<TXiServeurDonnees>();
  const uint32_t numero = table.ChercherNumeroParGUID(AGUID);
  const TypeServeurDonnees* serveur = numero == 0 ? nullptr : table.Contenu(numero);
  // An unknown server gives default parameters rather than null, and the caller owns the object in
  // both cases.
  return (serveur == nullptr ? std::make_unique<TParametresPublication>()
                             : CopierParametresPublication(serveur->ParametresPublication))
      .release();
}

void TSWInfosServeurs::SetNomSystemeServeurDonnees(const String& AGUID, const String& ANomSysteme) {
  // This line is the pattern of the setters that follow: the guard runs as an argument, so the
  // service's method is entered only with the number of a server that may be changed.
  ServiceServeurDonnees().ModifierNomSysteme(GarderServeurDonnees(AGUID, TypeGardeEtat::NonEnService), ANomSysteme);
}

void TSWInfosServeurs::SetNomPublieServeurDonnees(const String& AGUID, const String& ANomPublie) {
  // The guard is unfolded here, without GarderServeurDonnees, to place the test of the name
  // between its two steps. The errors come in this order: unknown GUID, empty name, server in
  // service.
  const uint32_t numero = NumeroServeurDonneesExistant(AGUID);
  if (ANomPublie.empty()) throw Exception(ChargerChaineRessource(SWInfosServeurs_RS_NomPublieObligatoire));
  VerifierEtat(Base().GetTable<TXiServeurDonnees>()->GetArticle(numero).Etat, false);
  ServiceServeurDonnees().ModifierNomPublie(numero, ANomPublie);
}

void TSWInfosServeurs::SetAdresseIPEcouteServeurDonnees(const String& AGUID, const String& AAdresseIPEcoute) {
  ServiceServeurDonnees().ModifierAdresseIpEcoute(GarderServeurDonnees(AGUID, TypeGardeEtat::NonEnService),
                                                  AAdresseIPEcoute);
}

void TSWInfosServeurs::SetPortTcpEcouteServeurDonnees(const String& AGUID, uint16_t APortTcpEcoute) {
  ServiceServeurDonnees().ModifierPortTcpEcoute(GarderServeurDonnees(AGUID, TypeGardeEtat::NonEnService),
                                                APortTcpEcoute);
}

void TSWInfosServeurs::SetAdresseIPEcouteAdminServeurDonnees(const String& AGUID, const String& AdresseIPEcouteAdmin) {
  ServiceServeurDonnees().ModifierAdresseIpEcouteAdmin(GarderServeurDonnees(AGUID, TypeGardeEtat::NonEnService),
                                                       AdresseIPEcouteAdmin);
}

void TSWInfosServeurs::SetPortTcpAdminServeurDonnees(const String& AGUID, uint16_t APortTcpAdmin) {
  ServiceServeurDonnees().ModifierPortTcpEcouteAdmin(GarderServeurDonnees(AGUID, TypeGardeEtat::NonEnService),
                                                     APortTcpAdmin);
}

void TSWInfosServeurs::SetAdressesIPLocaleServeurDonnees(const String& AGUID,
                                                         const TListeAdressesIP& AAdressesIPLocale) {
  ServiceServeurDonnees().ModifierAdressesIpLocales(GarderServeurDonnees(AGUID, TypeGardeEtat::NonEnService),
                                                    AAdressesIPLocale);
}

void TSWInfosServeurs::SetNomMachineLocalServeurDonnees(const String& AGUID, const String& ANomMachineLocal) {
  // The machine name asks for the stricter guard: the server has to be stopped, where the
  // neighbouring setters only refuse one in service.
  ServiceServeurDonnees().ModifierNomMachineLocale(GarderServeurDonnees(AGUID, TypeGardeEtat::Arrete),
                                                   ANomMachineLocal);
}

void TSWInfosServeurs::SetAdressePubliqueServeurDonnees(const String& AGUID, const String& AAdressePublique) {
  ServiceServeurDonnees().ModifierAdressePublique(GarderServeurDonnees(AGUID, TypeGardeEtat::NonEnService),
                                                  AAdressePublique);
}

void TSWInfosServeurs::SetPortTcpPublicServeurDonnees(const String& AGUID, uint16_t APortTcpPublic) {
  ServiceServeurDonnees().ModifierPortTcpPublic(GarderServeurDonnees(AGUID, TypeGardeEtat::NonEnService),
                                                APortTcpPublic);
}

void TSWInfosServeurs::MarquerServeurDonneesArrete(const String& AGUID) {
  const uint32_t numero = NumeroServeurDonneesExistant(AGUID);
  // No state guard applies, since the purpose is to change the state itself. The stop is recorded
  // under the controller's own connection identifier.
  GetServiceBaseUTI<IServiceEtatServeurDonnees>(Base())->ServeurDonneesArrete(numero, IDENT_CONNEXION_CONTROLEUR);
}

void TSWInfosServeurs::SupprimerServeurDonnees(const String& AGUID) {
  // The bare search is used, so an unknown GUID reaches the service as number 0, and the state is
  // not checked here: accepting or refusing the deletion is left to the service.
  ServiceServeurDonnees().Supprimer(Base().GetTable<TXiServeurDonnees>()->ChercherNumeroParGUID(AGUID));
}

// ---- Secondary servers

TArrayOfGUID TSWInfosServeurs::GetListeServeursSecondaires(const String& AGUIDServeurDonnees,
                                                           TypeSWGenreServeurSecondaire AGenre) {
  const TBaseXiUTI& base = Base();
  const uint32_t donnees = base.GetTable<TXiServeurDonnees>()->ChercherNumeroParGUID(AGUIDServeurDonnees);
  // An unknown data server gives an empty list, the same answer as a known one without secondary
  // servers of this kind.
  if (donnees == 0) return {};
  const TXiServeurSecondaire& table = *base.GetTable<TXiServeurSecondaire>();
  TArrayOfGUID guids;
  // The kind is converted before the search, so GS_ServiceWeb asks for GSS_ServeurServiceWeb and
  // not for GSS_Relais, although a relay is described to clients as GS_ServiceWeb.
  for (const uint32_t numero : table.GetNumerosParServeurDonneesEtGenre(donnees, GenreServeurSecondaireDeSW(AGenre)))
    guids.push_back(table.GetArticle(numero).GUID);
  return guids;
}

TInfosServeurSecondaire* TSWInfosServeurs::GetInfosServeurSecondaire(const String& AGUID) {
  const TBaseXiUTI& base = Base();
  return InfosServeurSecondaire(base, base.GetTable<TXiServeurSecondaire>()->ChercherNumeroParGUID(AGUID)).release();
}

// Walks the secondary servers through their data servers, so one whose data server is not listed
// by NumerosServeursDonnees does not appear.
TArrayOfInfosServeurSecondaire TSWInfosServeurs::GetListeInfosServeursSecondaires() {
  const TBaseXiUTI& base = Base();
  const TXiServeurSecondaire& table = *base.GetTable<TXiServeurSecondaire>();
  TArrayOfInfosServeurSecondaire liste;
  // By data server, then in key order: kind, then published name.
  for (const uint32_t donnees : NumerosServeursDonnees(*base.GetTable<TXiServeurDonnees>()))
    for (const uint32_t numero : table.GetNumerosParServeurDonnees(donnees))
      liste.push_back(InfosServeurSecondaire(base, numero));
  return liste;
}

bool TSWInfosServeurs::CreerServeurSecondaire(const String& AGUIDServeurDonnees, const String& AGUIDServeurSecondaire,
                                              TypeSWGenreServeurSecondaire AGenre) {
  // Base() has to come first: it raises if the manager is missing, which makes the dereference on
  // the next line valid. An unknown data server is passed on as 0, and the result is true only if
  // a non-zero number comes back.
  const uint32_t donnees = Base().GetTable<TXiServeurDonnees>()->ChercherNumeroParGUID(AGUIDServeurDonnees);
  return CreerPublicationServeurSecondaire(*Composants().GestionBaseUtilisateurs, donnees, AGUIDServeurSecondaire,
                                           GenreServeurSecondaireDeSW(AGenre)) != 0;
}

TParametresPublication* TSWInfosServeurs::GetParametresPublicationServeurSecondaire(const String& AGUID) {
  // The pointed record is copied on the next line, before anything could modify the table; an
  // unknown GUID gives default parameters.
  const TypeParametresPublication* parametres = ParametresServeurSecondaire(AGUID);
  return (parametres == nullptr ? std::make_unique<TParametresPublication>() : CopierParametresPublication(*parametres))
      .release();
}

String TSWInfosServeurs::GetPrefixeURLServeurSecondaire(const String& AGUID) {
  const TypeParametresPublication* parametres = ParametresServeurSecondaire(AGUID);
  // The prefix is computed from the listening parameters at each call and is not stored; an
  // unknown GUID gives an empty text.
  return parametres == nullptr ? String() : parametres->GetUrlEcoute();
}

String TSWInfosServeurs::GetURLPubliqueParDefautServeurSecondaire(const String& AGUID) {
  const TypeParametresPublication* parametres = ParametresServeurSecondaire(AGUID);
  // Differs from the prefix above in using the local URL instead of the listening one, with the
  // same empty text for an unknown GUID.
  return parametres == nullptr ? String() : parametres->GetUrlLocale();
}

void TSWInfosServeurs::SetNomPublieServeurSecondaire(const String& AGUID, const String& ANomPublie) {
  // Unlike the data servers' version, no test of an empty name is made here; the service receives
  // the name as it came.
  ServiceServeurSecondaire().ModifierNomPublie(GarderServeurSecondaire(AGUID, TypeGardeEtat::NonEnService),
                                               ANomPublie);
}

void TSWInfosServeurs::SetAdresseIPEcouteServeurSecondaire(const String& AGUID, const String& AAdresseIPEcoute) {
  ServiceServeurSecondaire().ModifierAdresseIpEcouteDonnees(
      GarderServeurSecondaire(AGUID, TypeGardeEtat::NonEnService), AAdresseIPEcoute);
}

void TSWInfosServeurs::SetPortTcpEcouteServeurSecondaire(const String& AGUID, uint16_t APortTcpEcoute) {
  ServiceServeurSecondaire().ModifierPortTcpEcouteDonnees(GarderServeurSecondaire(AGUID, TypeGardeEtat::NonEnService),
                                                          APortTcpEcoute);
}

void TSWInfosServeurs::SetAdresseIPEcouteAdminServeurSecondaire(const String& AGUID,
                                                                const String& AdresseIPEcouteAdmin) {
  ServiceServeurSecondaire().ModifierAdresseIpEcouteAdminDonnees(
      GarderServeurSecondaire(AGUID, TypeGardeEtat::NonEnService), AdresseIPEcouteAdmin);
}

void TSWInfosServeurs::SetPortTcpAdminServeurSecondaire(const String& AGUID, uint16_t APortTcpAdmin) {
  ServiceServeurSecondaire().ModifierPortTcpEcouteAdminDonnees(
      GarderServeurSecondaire(AGUID, TypeGardeEtat::NonEnService), APortTcpAdmin);
}

void TSWInfosServeurs::SetChiffreServeurSecondaire(const String& AGUID, bool AChiffre) {
  ServiceServeurSecondaire().ModifierChiffre(GarderServeurSecondaire(AGUID, TypeGardeEtat::NonEnService), AChiffre);
}

void TSWInfosServeurs::SetRacineServeurSecondaire(const String& AGUID, const String& ARacine) {
  ServiceServeurSecondaire().ModifierRacine(GarderServeurSecondaire(AGUID, TypeGardeEtat::NonEnService), ARacine);
}

void TSWInfosServeurs::SetAdressesIPLocaleServeurSecondaire(const String& AGUID,
                                                            const TListeAdressesIP& AAdressesIPLocale) {
  ServiceServeurSecondaire().ModifierAdressesIpLocalesDonnees(
      GarderServeurSecondaire(AGUID, TypeGardeEtat::NonEnService), AAdressesIPLocale);
}

void TSWInfosServeurs::SetNomMachineLocalServeurSecondaire(const String& AGUID, const String& ANomMachineLocal) {
  // As for data servers, the machine name can change only while this secondary server is stopped.
  ServiceServeurSecondaire().ModifierNomMachineLocaleDonnees(GarderServeurSecondaire(AGUID, TypeGardeEtat::Arrete),
                                                             ANomMachineLocal);
}

void TSWInfosServeurs::SetAdressePubliqueServeurSecondaire(const String& AGUID, const String& AAdressePublique) {
  // The address goes to the service's public URL setter, whereas the data servers' counterpart
  // uses a public address setter.
  ServiceServeurSecondaire().ModifierUrlPubliqueDonnees(GarderServeurSecondaire(AGUID, TypeGardeEtat::NonEnService),
                                                        AAdressePublique);
}

void TSWInfosServeurs::SetPortTcpPublicServeurSecondaire(const String& AGUID, uint16_t APortTcpPublic) {
  ServiceServeurSecondaire().ModifierPortTcpPublicDonnees(GarderServeurSecondaire(AGUID, TypeGardeEtat::NonEnService),
                                                          APortTcpPublic);
}

void TSWInfosServeurs::MarquerServeurSecondaireArrete(const String& AGUID) {
  // Only the existence of the server is required, not a particular state, because this call is
  // what brings the record to the stopped state.
  const uint32_t numero = NumeroServeurSecondaireExistant(AGUID);
  GetServiceBaseUTI<IServiceEtatServeurSecondaire>(Base())->ServeurSecondaireArrete(numero,
                                                                                     IDENT_CONNEXION_CONTROLEUR);
}

void TSWInfosServeurs::SupprimerServeurSecondaire(const String& AGUID) {
  // As with data servers, an unknown GUID arrives as number 0 and the service decides what to do
  // with it.
  ServiceServeurSecondaire().Supprimer(Base().GetTable<TXiServeurSecondaire>()->ChercherNumeroParGUID(AGUID));
}

// Kept as an operation of the port but raises the obsolete message on every call; the flag is left
// unnamed because it is not read, and no text is ever returned.
String TSWInfosServeurs::CorrigerEtatsServeursSelonRealite(bool) {
  throw Exception(ChargerChaineRessource(SWInfosServeurs_RS_Obsolete));
}

}  // namespace ql
