/*
 * Ties the blacklist engine to the live TCP server: it turns socket arrivals, channel openings and
 * errors, workstation identifications and login results into counted events, then notifies and
 * closes the channels of whoever the engine refuses. Small companion objects receive the
 * notifications and forward them through a back pointer that is cut at teardown. The handlers
 * share one table of open channels, keyed by canonical description text: opening fills it,
 * identification adds the workstation and the interlocutor, closing empties it. The security level
 * selects rows of constants that are pushed into the engine, the presence limiter and the report
 * timer. Handlers may re-enter while channels are being closed, so channel data is copied before
 * an event is raised.
 */
#include "comm/blacklistage/BlackListageServeurTCP.h"

#include <array>
#include <exception>
#include <utility>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "comm/interlocuteurs/ItineraireAppelant.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "security/ExceptionDeconnexionClient.h"
#include "security/I_NotifCSDeconnexion.h"
#include "security/UtilitaireInfoProtection.h"

namespace ql {

namespace {

// The constants of one security level; nothing for the fields a level
// leaves unchanged.
struct TConstantesNiveauBlacklistage {
  bool DesactiverLaBlackListe;
  int64_t DelaiDePermanence;
  // An empty optional keeps the value that the engine or the service already holds, which may come
  // from the level applied before.
  std::optional<int64_t> DelaiSortieIp;
  std::optional<int64_t> DelaiSortieMachine;
  std::optional<int32_t> LimiteNombreEnregistrements;
  std::optional<uint32_t> SeuilMachine;
  std::optional<uint32_t> ValeurSortie;
  uint32_t MalusConnexion;
  uint32_t BonusIdentificationMachine;
  uint32_t MalusLogin;
  uint32_t MalusEchangeDonnees;
};

// Row n - 1 serves level n, and the values are positional, so the field order above must not
// change alone. Level 1 disables the blacklist and gives every event zero points. Its empty
// optionals keep earlier values: in workstation mode, going from level 4 to level 1 leaves the
// address exit delay at 600000.
constexpr std::array<TConstantesNiveauBlacklistage, 4> kConstantesNiveauxBlacklistage = {{
    {true, 3540000, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, 0, 0, 0},
    {false, 1860000, 119000, 59000, 1000, 500, 300, 1, 1, 100, 500},
    {false, 1860000, 119000, 59000, 1000, 300, 200, 2, 2, 100, 500},
    {false, 660000, 600000, 300000, 500, 300, 200, 5, 5, 100, 500},
}};

// The presence limiter of one level: answers a second, silence in seconds.
constexpr std::array<std::pair<uint32_t, uint32_t>, 4> kLimitationPresenceParNiveau = {{
    {1000, 0},
    {200, 5},
    {100, 20},
    {50, 30},
}};

// The description's canonical text: the table's key, the same whether it
// comes from the server's text or from a channel end's parsed description.
String CleCanalBlacklistage(const IPtr<IRefJsonObject>& ADescription) { return RefJsonObjectEnChaine(ADescription); }

// The address text of a description: an IPv6 host comes in brackets.
String AdresseSansCrochets(String AAdresse) {
  // The size test keeps front() and back() from being called on an empty text. "[abc]" has 5
  // characters, so substr(1, 3) gives "abc"; a text without both brackets is returned unchanged.
  if (AAdresse.size() >= 2 && AAdresse.front() == u'[' && AAdresse.back() == u']')
    return AAdresse.substr(1, AAdresse.size() - 2);
  return AAdresse;
}

}  // namespace

// ---- Creation and destruction

TBlackListageServeurTCP::TBlackListageServeurTCP(TParametresBlackListageServeurTCP AParametres)
    : TImplemente(true),
      FInfoApplication(std::move(AParametres.InfoApplication)),
      FGestionEvenementsLogin(std::move(AParametres.GestionEvenementsLogin)),
      FAbonnesGestionPublication(std::move(AParametres.AbonnesGestionPublication)),
      FRepertoireJournaux(std::move(AParametres.RepertoireJournaux)),
      FSousRepertoireRapport(std::move(AParametres.SousRepertoireRapport)),
      FEmplacementFiltre(std::move(AParametres.EmplacementFiltre)) {
  // A failure (a settings file that cannot be read, for one) leaves nothing
  // behind that would still point to this object.
  try {
    // The engine comes first because the companions created below reach it through this object.
    // The folder is read from the member, since the parameter's own text was moved away in the
    // initialiser list.
    FMoteur = std::make_unique<TBlackListageClientServeur>(AParametres.ServeursControles, AParametres.ClientsControles,
                                                          FRepertoireJournaux, AParametres.Horloge);
    if (FEmplacementFiltre) {
      // Without a slot there is no filter, so FFiltre can stay null and Liberer has to test it.
      FFiltre = Creer<TFiltreSocketsBlackListageClientServeur>(this);
      FEmplacementFiltre->Set(IPtr<IFiltreSockets>(FFiltre));
    }
    FLimitation = std::make_unique<TLimitationDemandeDePresence>();
    // The two factories receive this object while it is still being built: the engine and the
    // limiter exist, but the login handlers are not connected and no level is applied yet.
    if (AParametres.CreerStockage) FStockage = AParametres.CreerStockage(*this);
    if (AParametres.CreerRapport) FRapport = AParametres.CreerRapport(*this);
    BasculerGestionnairesLogin(true);
    FControleurAvantActivation = Creer<TControleurBlacklistageAvantActivation>(this);
    if (FAbonnesGestionPublication)
      FAbonnesGestionPublication->AjouterAbonne(IPtr<IInterface>(FControleurAvantActivation));

    // The default goes in before the store is read, so there is a level even without a store.
    // Applying comes after the read, so that the thresholds, the limiter and the timer start from
    // the settings then in place.
    FNiveauSecurite = kNiveauSecuriteParDefaut;
    if (FStockage) FStockage->Lire();
    AppliquerNiveauSecurite();
    AppliquerLimitationDemandeDePresence();
    DefinirMinuterieRapport();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the subscriptions
    // already made have to be undone here.
    Liberer();
    throw;
  }
}

TBlackListageServeurTCP::~TBlackListageServeurTCP() { Liberer(); }

// Runs from the destructor and from a constructor that failed halfway, hence the tests on members
// that may not exist yet. The sources of events are cut first and the engine goes near the end,
// because the handlers use FMoteur without testing it.
void TBlackListageServeurTCP::Liberer() {
  if (FControleurAvantActivation) {
    if (FAbonnesGestionPublication)
      FAbonnesGestionPublication->RetirerAbonne(IPtr<IInterface>(FControleurAvantActivation));
    // Another holder may keep the controller alive after this service; SurPreMiseEnService tests
    // its back pointer for that case.
    FControleurAvantActivation->Couper();
  }
  for (const IPtr<IAbonnementBlacklistage>& abonnement : FAbonnements) abonnement->Desabonner();
  FAbonnements.clear();
  BasculerGestionnairesLogin(false);
  // The report leaves the statistics-log registry as it goes.
  FRapport.reset();
  FStockage.reset();
  FLimitation.reset();
  // The slot is emptied and the filter cut before the engine is released, because AutoriserSocket
  // would otherwise reach a null engine.
  if (FEmplacementFiltre) FEmplacementFiltre->Set(nullptr);
  if (FFiltre) FFiltre->Couper();
  FMoteur.reset();
  FCanaux.clear();
}

// One routine both subscribes and unsubscribes, so the two sets of handlers cannot drift apart: a
// handler added here is also removed at teardown.
void TBlackListageServeurTCP::BasculerGestionnairesLogin(bool AAbonner) {
  if (!FGestionEvenementsLogin) return;
  TGestionnaireInvocateursMultiples& gestionnaire = FGestionEvenementsLogin->GetGestionnaireInvocateurs();
  // The parameter is auto because each login event has its own handler type.
  const auto basculer = [&gestionnaire, AAbonner](auto AAbonne) {
    BasculerAbonnementLogin(gestionnaire, AAbonne, AAbonner);
  };
  basculer(TEvenementReponseIdentificationServeur::De<&TBlackListageServeurTCP::SurReponseIdentification>(this));
  basculer(TEvenementReponseAuthentificationServeur::De<&TBlackListageServeurTCP::SurReponseAuthentification>(this));
  basculer(TEvenementVerificationCodePIN::De<&TBlackListageServeurTCP::SurVerificationCodePIN>(this));
  basculer(TEvenementVerificationCodeReinitPIN::De<&TBlackListageServeurTCP::SurVerificationCodeReinitPIN>(this));
}

// ---- IBlackListageServeurTCP

void TBlackListageServeurTCP::AbonnerServiceCommunication(const IPtr<IInvocateurMultipleInterface>& AAbonnes) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The new object registers itself in its constructor. It is kept here so that Liberer can later
  // unsubscribe it and cut its pointer to this service.
  FAbonnements.push_back(IPtr<IAbonnementBlacklistage>(Creer<TAbonnementBlacklistageCommunication>(this, AAbonnes)));
}

void TBlackListageServeurTCP::AbonnerInterlocuteur(const IPtr<IInterlocuteur>& AInterlocuteur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FAbonnements.push_back(
      IPtr<IAbonnementBlacklistage>(Creer<TAbonnementBlacklistageInterlocuteur>(this, AInterlocuteur)));
}

void TBlackListageServeurTCP::ControlerAvantMiseEnService() { FMoteur->ControlerParametresAvantMiseEnService(); }

std::vector<TypeIPPosteConnecte> TBlackListageServeurTCP::ListeIPPostesConnectes() {
  std::vector<TypeIPPosteConnecte> lignes = FMoteur->ListeIPPostesConnectes();
  // The rows without an address are removed from the copy only; the engine keeps them.
  std::erase_if(lignes, [](const TypeIPPosteConnecte& ALigne) { return ALigne.IP.empty(); });
  return lignes;
}

std::vector<TDateTime> TBlackListageServeurTCP::ListeEvenementsLimitationDemandeDePresence() {
  return FLimitation->ListeEvenementsLimitationDemandeDePresence();
}

void TBlackListageServeurTCP::LireParametresSecurite(int32_t& ANiveauSecurite, bool& AFiltrageDesApplications,
                                                     bool& AGererParInterdiction,
                                                     TypeParametreInterdictionApplication& AInterdictionApplication,
                                                     TypeBlocsIpBlacklistage& ABlocs) {
  ANiveauSecurite = FNiveauSecurite;
  AFiltrageDesApplications = FMoteur->FFiltrageDesApplications;
  AGererParInterdiction = FMoteur->FGererParInterdiction;
  AInterdictionApplication = FMoteur->GetInterdictionApplication();
  ABlocs = FMoteur->GetBlocsIpBlacklistage();
}

// The mode is set before the level is applied because the threshold factor is read from it. The
// counted points are dropped, so none gathered under the old thresholds is judged by the new ones,
// and saving comes last.
void TBlackListageServeurTCP::SetModePasDeBlacklistage(bool AValeur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FMoteur->FModePasDeBlacklistage = AValeur;
  FMoteur->EffacerBlacklist();
  AppliquerNiveauSecurite();
  EnregistrerParametres();
}

void TBlackListageServeurTCP::SetModeBlackListageMachine(bool AValeur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Set before AppliquerNiveauSecurite, which uses this mode to choose the threshold, exit delay
  // and exit value of addresses.
  FMoteur->FModeBlackListageMachine = AValeur;
  FMoteur->EffacerBlacklist();
  AppliquerNiveauSecurite();
  EnregistrerParametres();
}

// Everything that depends on the level is refreshed here: limiter, engine constants, thresholds
// and report timer. A level that EstNiveauSecuriteConnu rejects is still stored and passed to the
// report, but it leaves the limiter and the engine's constants as they were.
void TBlackListageServeurTCP::SetNiveauSecurite(int32_t ANiveau) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FNiveauSecurite = ANiveau;
  AppliquerLimitationDemandeDePresence();
  FMoteur->EffacerBlacklist();
  AppliquerNiveauSecurite();
  DefinirMinuterieRapport();
  EnregistrerParametres();
}

// These two switches change no threshold, so the counted points are kept and the level is not
// applied again.
void TBlackListageServeurTCP::SetFiltrage(bool AFiltrageDesApplications, bool AGererParInterdiction) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FMoteur->FFiltrageDesApplications = AFiltrageDesApplications;
  FMoteur->FGererParInterdiction = AGererParInterdiction;
  EnregistrerParametres();
}

void TBlackListageServeurTCP::SetInterdictionApplication(uint32_t AMasque) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The mask replaces the whole set of prohibitions; it is not merged with the previous one.
  FMoteur->SetInterdictionApplication(TypeParametreInterdictionApplication{AMasque});
  EnregistrerParametres();
}

void TBlackListageServeurTCP::SetBlocsIpBlacklistage(const TypeBlocsIpBlacklistage& ABlocs) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FMoteur->SetBlocsIpBlacklistage(ABlocs);
  EnregistrerParametres();
  AppliquerNiveauSecurite();
}

void TBlackListageServeurTCP::EffacerBlacklist() {
  QL_VERIFIER_SEQUENCE(FSequence);
  FMoteur->EffacerBlacklist();
}

// ---- The security level

void TBlackListageServeurTCP::AppliquerNiveauSecurite() {
  TBlackListageClientServeur& moteur = *FMoteur;
  // Guards the table index below. With an unknown level, only the thresholds and address values
  // derived from the modes are computed again, from what is already held.
  if (EstNiveauSecuriteConnu(FNiveauSecurite)) {
    const TConstantesNiveauBlacklistage& niveau = kConstantesNiveauxBlacklistage[FNiveauSecurite - 1];
    moteur.FDesactiverLaBlackListe = niveau.DesactiverLaBlackListe;
    moteur.FDelaiDePermanenceDansLaBlackListe = niveau.DelaiDePermanence;
    if (niveau.DelaiSortieIp) moteur.SetDelaiSortieBlackList(EntiteIP, *niveau.DelaiSortieIp);
    if (niveau.DelaiSortieMachine) moteur.SetDelaiSortieBlackList(EntiteMachine, *niveau.DelaiSortieMachine);
    if (niveau.LimiteNombreEnregistrements) moteur.FLimiteNombreEnregistrementBlackList = *niveau.LimiteNombreEnregistrements;
    // The bare threshold is remembered in the service, not read back from the engine, where it may
    // already carry the factor of 1000. Level 1 supplies none, so the earlier one stays.
    if (niveau.SeuilMachine) FSeuilMachineNiveau = *niveau.SeuilMachine;
    if (niveau.ValeurSortie) {
      moteur.SetValeurSortieBlacklistage(EntiteIP, *niveau.ValeurSortie);
      moteur.SetValeurSortieBlacklistage(EntiteMachine, *niveau.ValeurSortie);
    }
    // Declaring overwrites the event of the same name, so changing level replaces the points
    // without adding events. A connection counts against the address alone, as no workstation is
    // known when a channel opens.
    moteur.DeclarerEvenement(kEvenementBlacklistageConnexion, false, true, niveau.MalusConnexion, 0);
    // The bonus equals the malus of the connection, so a channel that opens and then identifies
    // its workstation balances out: at level 4, 5 points are added and 5 removed. Channels that
    // never identify themselves leave their points on the address.
    moteur.DeclarerEvenement(kEvenementBlacklistageIdentificationMachine, false, true, 0,
                             niveau.BonusIdentificationMachine);
    // The four login checks count against both the workstation and the address, and a success
    // removes nothing. At level 3, three failures add 300 points, which is the workstation
    // threshold of that level.
    for (const char16_t* evenement :
         {kEvenementBlacklistageIdentification, kEvenementBlacklistageAuthentification,
          kEvenementBlacklistageVerificationCodePIN, kEvenementBlacklistageVerificationCodeReinitPIN})
      moteur.DeclarerEvenement(evenement, true, true, niveau.MalusLogin, 0);
    // A single event weighs 500 points: as much as the workstation threshold of level 2, and more
    // than the 300 of levels 3 and 4.
    moteur.DeclarerEvenement(kEvenementBlacklistageEchangeDonnees, true, true, niveau.MalusEchangeDonnees, 0);
  }
  // The modes derive the thresholds from the level's workstation threshold,
  // so that applying the level again never compounds them.
  const uint32_t facteur = moteur.FModePasDeBlacklistage ? 1000 : 1;
  // At level 3 this gives 300, or 300000 in the mode without blacklisting.
  moteur.SetLimiteBlackListage(EntiteMachine, FSeuilMachineNiveau * facteur);
  if (moteur.FModeBlackListageMachine) {
    // An address gathers points from all the workstations behind it, so its threshold is ten times
    // higher: 3000 at level 3. The largest product from the table, 10 * 500 * 1000 = 5000000, fits
    // easily in 32 bits.
    moteur.SetLimiteBlackListage(EntiteIP, 10 * FSeuilMachineNiveau * facteur);
  } else {
    // Without workstation mode the points fall on the address alone, so it takes over the
    // workstation's threshold, exit delay and exit value. At level 2 its exit delay thus becomes
    // 59000 instead of 119000. This must follow the block above, which sets the address's own
    // values.
    moteur.SetLimiteBlackListage(EntiteIP, FSeuilMachineNiveau * facteur);
    moteur.SetDelaiSortieBlackList(EntiteIP, moteur.GetDelaiSortieBlackList(EntiteMachine));
    moteur.SetValeurSortieBlacklistage(EntiteIP, moteur.GetValeurSortieBlacklistage(EntiteMachine));
  }
}

void TBlackListageServeurTCP::AppliquerLimitationDemandeDePresence() {
  // Guards the index below; an unknown level keeps the limits already in force.
  if (!EstNiveauSecuriteConnu(FNiveauSecurite)) return;
  // Level 3 reads row 2: at most 100 answers a second, then 20 seconds of silence.
  const auto [maximum, delai] = kLimitationPresenceParNiveau[FNiveauSecurite - 1];
  FLimitation->FNombreSignalerPresenceParSecondeMaximum = maximum;
  FLimitation->FDelaiLimitationPourLesDemandesDePresenceEnSecondes = delai;
}

void TBlackListageServeurTCP::DefinirMinuterieRapport() {
  if (FRapport) FRapport->DefinirMinuterie(FNiveauSecurite);
}

void TBlackListageServeurTCP::EnregistrerParametres() {
  // The store is given no values: it was handed this service when created. Callers therefore
  // change the settings before calling here, and without a store the settings live in memory only.
  if (FStockage) FStockage->Ecrire();
}

// ---- Events

bool TBlackListageServeurTCP::AutoriserSocket(const platform::TAdresseSocket& AAdresse) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const TAdresseIp adresse = AdresseIpDePair(AAdresse);
  // A peer whose address yields no IP address is refused without asking the engine.
  if (adresse.empty()) return false;
  TypeGenreEntiteABlacklister nature = EntiteIP;
  int64_t delai = 0;
  // With no identifier, the verdict rests on the address alone. No points are counted here; they
  // come when the channel opens. The kind and the delay returned are not needed.
  return FMoteur->AutoriserEvenement(adresse, {}, nature, delai);
}

// Counts the event, asks whether the entity may go on and, if not, disconnects the channels
// concerned. AStrAdresse must be the text of AAdresse: points are counted under the text, while
// the verdict and the search for channels use the binary form.
void TBlackListageServeurTCP::TraiterEvenement(StringView AEvenement, const TAdresseIp& AAdresse,
                                               StringView AStrAdresse, StringView AIdentifiant, bool AEchec,
                                               bool AVerifier, StringView ARaison) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FMoteur->EnregistrerResultatEvenement(AEvenement, AStrAdresse, AIdentifiant, AEchec, ARaison);
  // A failure is always followed by the check, since it may have crossed the threshold. A success
  // is checked only on request, as for an identification, where the workstation just named may
  // already be blacklisted.
  if (!AEchec && !AVerifier) return;
  TypeGenreEntiteABlacklister nature = EntiteIP;
  int64_t delai = 0;
  if (FMoteur->AutoriserEvenement(AAdresse, AIdentifiant, nature, delai)) return;
  // The channels to tell are gathered first: closing one may come back here
  // and change the table.
  std::vector<std::pair<IPtr<IInterlocuteur>, TGUID>> aDeconnecter;
  for (const auto& [nom, canal] : FCanaux) {
    // A channel gets its interlocutor at identification; before that there is nobody to notify or
    // to close it through.
    if (canal.AdresseIp.empty() || !canal.InterlocuteurLocal) continue;
    // The kind that refused sets the reach: a refused address takes all its identified channels,
    // while a refused workstation takes only those bearing its identifier.
    const bool concerne = nature == EntiteIP ? CompareAdresseIp(canal.AdresseIp, AAdresse) == 0
                                             : canal.IdBlacklistage == AIdentifiant;
    if (concerne) aDeconnecter.emplace_back(canal.InterlocuteurLocal, canal.IdInterlocuteur);
  }
  // A channel whose notification fails is closed all the same, and so are
  // the others; the first failure is raised at the end.
  std::exception_ptr premiereErreur;
  // Works on the gathered copies, whose references keep each interlocutor alive even if its table
  // entry disappears in the meantime.
  for (const auto& [interlocuteur, idDistant] : aDeconnecter) {
    TInterlocuteur& routeur = InterlocuteurRouteur(interlocuteur);
    // The target is for this notification only: the interlocutor's other
    // notifications keep the target they had.
    const TGUID ciblePrecedente = routeur.GetIdCibleNotification();
    // Must come before the call, which is addressed to the current target.
    routeur.SetIdCibleNotification(idDistant);
    try {
      if (TGestionnaireInvocateursMultiplesCS* notifications = routeur.GetNotificationsCS())
        notifications->GetInvocateur<INotifCSDeconnexion>()
            ->InvocateurDe<INotifCSDeconnexion>()
            ->SurNotificationBlacklistage(MDA_AdresseIpBlacklistee, delai);
    } catch (...) {
      // Only the first failure is kept; later ones are dropped so that the loop can reach every
      // channel.
      if (!premiereErreur) premiereErreur = std::current_exception();
    }
    // Placed after the catch, so the previous target returns whether the notification succeeded or
    // failed.
    routeur.SetIdCibleNotification(ciblePrecedente);
    // A channel already gone needs no closing.
    static_cast<void>(FermerCanalVers(interlocuteur, idDistant));
  }
  if (premiereErreur) std::rethrow_exception(premiereErreur);
}

void TBlackListageServeurTCP::TraiterOuvertureCanal(const String& ANomCanal) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // A name that cannot be parsed raises here, before any point is counted or any channel recorded.
  const IPtr<IRefJsonObject> description = RefJsonObjectDepuisChaine(ANomCanal);
  const String texte = AdresseSansCrochets(TUtilitaireInfoProtection::GetAdresseIp(description.Get()));
  // An IPv4-mapped IPv6 address is reduced to its IPv4 form, so a client has the same identity by
  // either route. The text is rebuilt from that result, which keeps text and binary form in
  // agreement for TraiterEvenement.
  const TAdresseIp adresse = AdresseIpSansCorrespondanceIPv4(ChaineEnAdresseIp(texte));
  const String strAdresse = AdresseIpEnChaine(adresse);
  // An opening is recorded as a failure so that it adds the connection malus, which
  // TraiterIdentificationPoste later gives back. The channel is recorded only afterwards, so an
  // exception here leaves no entry.
  TraiterEvenement(kEvenementBlacklistageConnexion, adresse, strAdresse, {}, true, false,
                   ChargerChaineRessource(BlackListageServeurTCP_RS_RaisonConnexion));
  TypeInfoCanal canal;
  canal.NomCanal = ANomCanal;
  canal.StrAdresseIp = strAdresse;
  canal.AdresseIp = adresse;
  // If the same description opens again, the entry starts afresh, without the workstation or
  // interlocutor of the former channel.
  FCanaux.insert_or_assign(CleCanalBlacklistage(description), std::move(canal));
}

void TBlackListageServeurTCP::TraiterFermetureCanal(const String& ANomCanal) {
  QL_VERIFIER_SEQUENCE(FSequence);
  try {
    // The name is parsed again to obtain the canonical key, so differences in its writing do not
    // matter. Erasing an absent key does nothing.
    FCanaux.erase(CleCanalBlacklistage(RefJsonObjectDepuisChaine(ANomCanal)));
  } catch (const Exception&) {
    // A name that is not a description was never recorded.
  }
}

// Returns a pointer into the table, valid only while the entry exists: callers copy what they need
// before raising an event. Null stands both for an unknown channel and for a name that cannot be
// parsed.
TypeInfoCanal* TBlackListageServeurTCP::CanalDeNom(const String& ANomCanal) {
  try {
    const auto canal = FCanaux.find(CleCanalBlacklistage(RefJsonObjectDepuisChaine(ANomCanal)));
    return canal == FCanaux.end() ? nullptr : &canal->second;
  } catch (const Exception&) {
    return nullptr;
  }
}

void TBlackListageServeurTCP::TraiterErreurCanal(const String& ANomCanal, const String& AMessage, int32_t AGravite) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Only errors of this severity count as a data exchange failure; the others cost no points.
  if (AGravite != kGraviteErreurIncompatibilite) return;
  const TypeInfoCanal* canal = CanalDeNom(ANomCanal);
  if (canal == nullptr) return;
  // Copies: the event may close channels and change the table.
  const TAdresseIp adresse = canal->AdresseIp;
  const String strAdresse = canal->StrAdresseIp;
  const String identifiant = canal->IdBlacklistage;
  TraiterEvenement(kEvenementBlacklistageEchangeDonnees, adresse, strAdresse, identifiant, true, false, AMessage);
}

// Finds the recorded channel through which an interlocutor is reached. The itinerary is handed
// back as well, because callers read the caller's identification from it. Null means that the
// route gives no channel description or that the channel is not recorded.
TypeInfoCanal* TBlackListageServeurTCP::CanalVers(const IPtr<IInterlocuteur>& AInterlocuteur,
                                                  const TGUID& AIdentifiant,
                                                  std::vector<TypeInfoEtapeItineraire>& AItineraire) {
  AItineraire = InterlocuteurRouteur(AInterlocuteur).ItineraireVers(AIdentifiant);
  IPtr<IRefJsonObject> descriptionCanal;
  if (!InfoProtectionCanal(AItineraire, descriptionCanal) || !descriptionCanal) return nullptr;
  const auto canal = FCanaux.find(CleCanalBlacklistage(descriptionCanal));
  return canal == FCanaux.end() ? nullptr : &canal->second;
}

// Attaches the workstation and its interlocutor to the channel, then counts the identification as
// a success. Without these fields TraiterEvenement could not find this channel to close it.
void TBlackListageServeurTCP::TraiterIdentificationPoste(const IPtr<IInterlocuteur>& AInterlocuteur,
                                                         const TGUID& AIdentifiant) {
  QL_VERIFIER_SEQUENCE(FSequence);
  std::vector<TypeInfoEtapeItineraire> itineraire;
  TypeInfoCanal* canal = CanalVers(AInterlocuteur, AIdentifiant, itineraire);
  if (canal == nullptr) return;
  const IPtr<IRefJsonObject> identification = InfoProtectionAppelant(itineraire);
  String poste;
  // Without a workstation name the channel stays unidentified: no bonus is given and the
  // connection points remain.
  if (!identification || !TUtilitaireInfoProtection::TryGetNomPosteEtUtilisateurWindows(identification.Get(), poste))
    return;
  // Filled in before the event, because the check that follows searches the table: if this
  // workstation is already blacklisted, this very channel must be among those closed.
  canal->IdBlacklistage = poste;
  canal->InterlocuteurLocal = AInterlocuteur;
  canal->IdInterlocuteur = AIdentifiant;
  // Copied because the event may close this channel and erase the entry that the pointer
  // designates.
  const TAdresseIp adresse = canal->AdresseIp;
  const String strAdresse = canal->StrAdresseIp;
  TraiterEvenement(kEvenementBlacklistageIdentificationMachine, adresse, strAdresse, poste, false, true,
                   ChargerChaineRessource(BlackListageServeurTCP_RS_RaisonIdentificationMachine));
}

void TBlackListageServeurTCP::VerifierContraintesApplicatives(const IPtr<IInterlocuteur>& AInterlocuteur,
                                                              const TGUID& AIdInterlocuteur,
                                                              std::vector<uint8_t>& AException) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // A refusal already placed by another subscriber is kept as it is.
  if (!AException.empty()) return;
  std::vector<TypeInfoEtapeItineraire> itineraire;
  const TypeInfoCanal* canal = CanalVers(AInterlocuteur, AIdInterlocuteur, itineraire);
  if (canal == nullptr) return;
  const IPtr<IRefJsonObject> identification = InfoProtectionAppelant(itineraire);
  // Refusal is the starting point: a missing identification, unreadable application information or
  // absent local information all leave it in place.
  bool acceptee = false;
  if (identification && FInfoApplication) {
    uint32_t options = 0;
    const IPtr<IInformationApplication> application =
        TUtilitaireInfoProtection::LireInfoApp(identification.Get(), options);
    // The caller needs the same main version as this server and a kind of application allowed from
    // the channel's address. The order matters: application is tested before it is used.
    acceptee = application &&
               application->GetVersion().VersionPrincipale() == FInfoApplication->GetVersion().VersionPrincipale() &&
               FMoteur->ConnexionClientDuGenreAutorisee(application->GenreApplication(), canal->AdresseIp);
  }
  // The refusal is not thrown but written as bytes into AException, using the interlocutor's
  // serialisation context, so that the caller can pass it on.
  if (!acceptee)
    AException = ExceptionEnOctets(EExceptionDeconnexionClient(MDA_AdresseIpInterditeACeTypeDeClient),
                                   AInterlocuteur->GetContexteSerialisation());
}

// ---- Login events

void TBlackListageServeurTCP::TraiterEvenementLogin(const String& ANomCanal, bool AConnexionDirecte,
                                                    StringView AEvenement, bool AEchec,
                                                    const TResourceString& ARaison) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Only logins made over a direct connection are counted.
  if (!AConnexionDirecte) return;
  const TypeInfoCanal* canal = CanalDeNom(ANomCanal);
  if (canal == nullptr) return;
  // Copied before the event, which may remove the entry.
  const TAdresseIp adresse = canal->AdresseIp;
  const String strAdresse = canal->StrAdresseIp;
  const String identifiant = canal->IdBlacklistage;
  // A successful login is recorded but not followed by a check; only a failure can lead to a
  // disconnection here.
  TraiterEvenement(AEvenement, adresse, strAdresse, identifiant, AEchec, false, ChargerChaineRessource(ARaison));
}

void TBlackListageServeurTCP::SurReponseIdentification(const String& ANomCanal, const TGUID&, bool AConnexionDirecte,
                                                       uint8_t, uint32_t, const String&,
                                                       TypeResultatReponseLogin AResultat) {
  // Any result other than RRL_LoginOk counts as a failure.
  TraiterEvenementLogin(ANomCanal, AConnexionDirecte, kEvenementBlacklistageIdentification, AResultat != RRL_LoginOk,
                        BlackListageServeurTCP_RS_RaisonIdentification);
}

void TBlackListageServeurTCP::SurReponseAuthentification(const String& ANomCanal, const TGUID&,
                                                         bool AConnexionDirecte, TypeResultatReponseLogin AResultat) {
  TraiterEvenementLogin(ANomCanal, AConnexionDirecte, kEvenementBlacklistageAuthentification,
                        AResultat != RRL_LoginOk, BlackListageServeurTCP_RS_RaisonAuthentification);
}

void TBlackListageServeurTCP::SurVerificationCodePIN(const String& ANomCanal, const TGUID&, bool AConnexionDirecte,
                                                     bool ASucces) {
  // The event reports success while the engine counts failures, hence the negation.
  TraiterEvenementLogin(ANomCanal, AConnexionDirecte, kEvenementBlacklistageVerificationCodePIN, !ASucces,
                        BlackListageServeurTCP_RS_RaisonVerificationCodePIN);
}

void TBlackListageServeurTCP::SurVerificationCodeReinitPIN(const String& ANomCanal, const TGUID&,
                                                           bool AConnexionDirecte, bool ASucces) {
  TraiterEvenementLogin(ANomCanal, AConnexionDirecte, kEvenementBlacklistageVerificationCodeReinitPIN, !ASucces,
                        BlackListageServeurTCP_RS_RaisonVerificationCodeReinitPIN);
}

// ---- Companions

bool TFiltreSocketsBlackListageClientServeur::Accepter(const platform::TAdresseSocket& AAdresse) {
  // A filter that outlives its service refuses every socket.
  return FService != nullptr && FService->AutoriserSocket(AAdresse);
}

TAbonnementBlacklistageCommunication::TAbonnementBlacklistageCommunication(TBlackListageServeurTCP* AService,
                                                                           IPtr<IInvocateurMultipleInterface> AAbonnes)
    : TImplemente(true), FService(AService), FAbonnes(std::move(AAbonnes)) {
  // Desabonner uses the same cast, so the pointer removed is the one registered here.
  FAbonnes->AjouterAbonne(IPtr<IInterface>(static_cast<IAbonneCommunication*>(this)));
}

void TAbonnementBlacklistageCommunication::TraiterOuvertureCanal(uint64_t ACanal, const String& ANomCanal) {
  if (FService == nullptr) return;
  // The closing and error notifications carry only the channel number, so the name is remembered
  // under it.
  FNomsCanaux[ACanal] = ANomCanal;
  FService->TraiterOuvertureCanal(ANomCanal);
}

void TAbonnementBlacklistageCommunication::TraiterFermetureCanal(uint64_t ACanal) {
  const auto nom = FNomsCanaux.find(ACanal);
  if (nom == FNomsCanaux.end()) return;
  // The name is taken out and the entry erased before the service is told, so a nested
  // notification for the same channel finds nothing left to do.
  const String nomCanal = std::move(nom->second);
  FNomsCanaux.erase(nom);
  if (FService != nullptr) FService->TraiterFermetureCanal(nomCanal);
}

void TAbonnementBlacklistageCommunication::TraiterErreur(uint64_t ACanal, const String& AMessage, int32_t AGravite) {
  const auto nom = FNomsCanaux.find(ACanal);
  if (nom == FNomsCanaux.end() || FService == nullptr) return;
  // The name is passed by reference into the map. TraiterErreurCanal uses it only to look the
  // channel up, before raising an event that may close the channel and erase the name.
  FService->TraiterErreurCanal(nom->second, AMessage, AGravite);
}

void TAbonnementBlacklistageCommunication::Desabonner() {
  // Cleared first, so a notification arriving during the removal no longer reaches the service.
  FService = nullptr;
  // A second call stops here.
  if (!FAbonnes) return;
  // The list may hold the last reference.
  const IPtr<IInterface> soi(static_cast<IAbonneCommunication*>(this));
  FAbonnes->RetirerAbonne(soi);
  FAbonnes = nullptr;
  // Still valid after the removal because the local reference keeps this object alive until the
  // method returns.
  FNomsCanaux.clear();
}

TAbonnementBlacklistageInterlocuteur::TAbonnementBlacklistageInterlocuteur(TBlackListageServeurTCP* AService,
                                                                           IPtr<IInterlocuteur> AInterlocuteur)
    : FService(AService), FInterlocuteur(std::move(AInterlocuteur)) {
  InterlocuteurRouteur(FInterlocuteur).GetAbonnes()->AjouterAbonne(
      IPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(this)));
}

void TAbonnementBlacklistageInterlocuteur::SurVerificationContraintesApplicatives(const TGUID& AIdInterlocuteurImage,
                                                                                 std::vector<uint8_t>& AException) {
  if (FService != nullptr && FInterlocuteur)
    FService->VerifierContraintesApplicatives(FInterlocuteur, AIdInterlocuteurImage, AException);
}

void TAbonnementBlacklistageInterlocuteur::SurAjoutIdentifiantImage(const TGUID& AIdentifiant) {
  // The arrival of a remote identifier is the moment when the caller's workstation can be read
  // from the itinerary.
  if (FService != nullptr && FInterlocuteur) FService->TraiterIdentificationPoste(FInterlocuteur, AIdentifiant);
}

void TAbonnementBlacklistageInterlocuteur::Desabonner() {
  FService = nullptr;
  if (!FInterlocuteur) return;
  const IPtr<IInterface> soi(static_cast<IAbonneInterlocuteur*>(this));
  InterlocuteurRouteur(FInterlocuteur).GetAbonnes()->RetirerAbonne(soi);
  // Released only after the removal, which needs it. This also breaks the loop in which the
  // subscription holds the interlocutor while the interlocutor's list may hold the subscription.
  FInterlocuteur = nullptr;
}

void TControleurBlacklistageAvantActivation::SurPreMiseEnService() {
  // An exception raised by the settings check is not caught here, so it reaches whoever announced
  // the start of service.
  if (FService != nullptr) FService->ControlerAvantMiseEnService();
}

}  // namespace ql
