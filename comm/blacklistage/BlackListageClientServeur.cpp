/*
 * Decides whether an address, and the workstation behind it if one is given, may connect, and
 * keeps the penalty points that suspend them. Events are declared first with their malus and
 * bonus; each recorded result then moves the points of a workstation row, an address row or both,
 * and a row that reaches its limit is blacklisted. AutoriserEvenement consults the address lists,
 * then the same table, and lifts expired suspensions on the way, so a check can modify the table.
 * The filter by application kind is separate: it uses address lists and forbidden pairs, not
 * points.
 */
#include "comm/blacklistage/BlackListageClientServeur.h"

#include <algorithm>
#include <limits>

#include "comm/administration/ErreursActivationDesactivationServeur.h"
#include "comm/blacklistage/XiIPPosteConnecte.h"
#include "data/tables/IndexXi.h"
#include "data/tables/XiObj.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/ComparaisonLocale.h"
#include "framework/base/Format.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/FluxTexte.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

// The address list of the application kinds that have one.
bool ParametreSecuriteDeGenreApplication(TypeGenreApplicationQuorlane AGenre,
                                         TypeParametreSecuriteClientServeur& AParametre) {
  // AParametre is written only when the result is true; a caller must not read it after false.
  switch (AGenre) {
    case KAP_Client: AParametre = ParametreSecurite_AdresseClient; return true;
    case KAP_ServeurDonnees: AParametre = ParametreSecurite_AdresseServeur; return true;
    case KAP_Relais: AParametre = ParametreSecurite_AdresseRelais; return true;
    case KAP_ServeurHttp: AParametre = ParametreSecurite_AdresseServeurHttp; return true;
    case KAP_ServiceWeb: AParametre = ParametreSecurite_AdresseServiceWeb; return true;
    case KAP_ClientEchangeData: AParametre = ParametreSecurite_AdresseClientEchangeData; return true;
    default: return false;
  }
}

// The set of list kinds of a set of application kinds (bit n = kind n).
TypeParametresSecuriteClientServeur ParametresSecuriteDeGenresApplication(uint32_t AGenres) {
  // Bits above KAP_ClientEchangeData are not looked at. A bit within the range whose kind has no
  // address list raises, so a wrong set stops the construction instead of leaving a kind
  // unfiltered.
  TypeParametresSecuriteClientServeur parametres;
  for (uint32_t bit = 0; bit <= KAP_ClientEchangeData; ++bit) {
    if ((AGenres & (1u << bit)) == 0) continue;
    TypeParametreSecuriteClientServeur parametre;
    if (!ParametreSecuriteDeGenreApplication(static_cast<TypeGenreApplicationQuorlane>(bit), parametre)) {
      throw Exception(ChargerChaineRessource(BlackListageClientServeur_RS_GenreParametreInconnu));
    }
    parametres.Inclure(parametre);
  }
  return parametres;
}

// The pair table of TypeParametreInterdictionApplication gives its classes
// to the application kinds whose ordinals are those of the list kinds
// (ParametreSecurite_AdresseServeurHttp = 4 = KAP_ServeurHttp ... 8 =
// KAP_AdminRelais): a pair of list kinds is tested under those kinds.
TypeGenreApplicationQuorlane GenreInterdictionDeParametreSecurite(TypeParametreSecuriteClientServeur AParametre) {
  return static_cast<TypeGenreApplicationQuorlane>(AParametre);
}

// Address rows and workstation rows share one table, and the empty identifier is what marks an
// address row. The limits, exit delays and exit values are all indexed by the kind found here.
TypeGenreEntiteABlacklister GenreEntiteDeLigne(const TypeIPPosteConnecte& ALigne) {
  return ALigne.IdentifiantMachine.empty() ? EntiteIP : EntiteMachine;
}

int32_t ComparerNomsEvenementsBlacklistage(const TypeBlackListageCSEvenement& A, const TypeBlackListageCSEvenement& B,
                                           int32_t) {
  // Event names are compared without regard to case, so a result recorded under a differently
  // cased name still finds its declaration.
  return ComparerChainesLocale(LOCALE_USER_DEFAULT, NORM_IGNORECASE, A.NomEvenement, B.NomEvenement);
}

// Saturates instead of wrapping round to a small score: 4294967290 plus 10 gives 4294967295. The
// test subtracts from the maximum because the sum itself could overflow.
uint32_t AjouterPointsBlacklistage(uint32_t APoints, uint32_t AAjout) {
  return APoints > std::numeric_limits<uint32_t>::max() - AAjout ? std::numeric_limits<uint32_t>::max()
                                                                 : APoints + AAjout;
}

// Stops at 0, since the points are unsigned: 30 minus 50 gives 0, not a huge score that would
// blacklist the row.
uint32_t RetirerPointsBlacklistage(uint32_t APoints, uint32_t ARetrait) {
  return APoints > ARetrait ? APoints - ARetrait : 0;
}

}  // namespace

TBlackListageClientServeur::TBlackListageClientServeur(uint32_t AServeursControles, uint32_t AClientsControles,
                                                       StringView ARepertoireJournaux, IPtr<IHorlogeTicks> AHorloge)
    : FServeursFiltrables(ParametresSecuriteDeGenresApplication(AServeursControles)),
      FClientsFiltrables(ParametresSecuriteDeGenresApplication(AClientsControles)),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))) {
  // The journal object is created even without a directory and is then simply not activated, so
  // the methods that write traces need no null test.
  FJournalBlackListage = Creer<TJournalHttpPeriodiqueSimple>(
      u"BlacklistageServeur", TPath::Combine({String(ARepertoireJournaux), u"BlacklistageServeur", u".log"}),
      hjLocal, 40);
  if (!ARepertoireJournaux.empty()) FJournalBlackListage->SetActif(true);
  FTableBlackListageCSEvenement = Creer<TXi<TypeBlackListageCSEvenement>>();
  // The index is built on the event table, which must therefore exist first. Its comparison reads
  // the event name alone, which lets a key holding nothing but a name find a row.
  FIndexEvenements = CreerIndexType<TypeBlackListageCSEvenement>(FTableBlackListageCSEvenement.Get(), {},
                                                                 &ComparerNomsEvenementsBlacklistage, nullptr, true);
  FTableBlackListageCSIP = Creer<TXiIPPosteConnecte>();
}

TBlackListageClientServeur::~TBlackListageClientServeur() = default;

int64_t TBlackListageClientServeur::Maintenant() const {
  return FHorloge->GetTickCountMs();
}

void TBlackListageClientServeur::InterdireApplication(TypeParametreSecuriteClientServeur APrivilege,
                                                      TypeParametreSecuriteClientServeur AInterdiction) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The arguments swap places here: the prohibited kind comes first and the privileged one second.
  // EstUneIpAutoriseePourGenre reads the pair in this same order, client kind then server kind, so
  // both must change together.
  FInterdictionApplication.SetInterdit(GenreInterdictionDeParametreSecurite(AInterdiction),
                                       GenreInterdictionDeParametreSecurite(APrivilege), true);
}

bool TBlackListageClientServeur::EstUneIpDeLaListe(const TAdresseIp& AIp,
                                                   TypeParametreSecuriteClientServeur AGenre) const {
  const std::vector<TypeBlocIp>& blocs = FBlocsIpBlacklistage[AGenre];
  // The search needs the blocks sorted and takes the index of the last one, which is -1 for an
  // empty list. An IPv4-mapped IPv6 address is brought back to IPv4 first, so that it meets the
  // IPv4 blocks.
  return AdresseDansBlocsTries(blocs, static_cast<int32_t>(blocs.size()) - 1, AdresseIpSansCorrespondanceIPv4(AIp));
}

bool TBlackListageClientServeur::EstUneIpDuGenre(const TAdresseIp& AIp,
                                                 TypeParametreSecuriteClientServeur AGenre) const {
  // The list that the current mode does not use stands for every address: all are controlled in
  // prohibition mode, and all are prohibited in authorization mode. Pairs that name one of these
  // two lists then apply whatever the address.
  if (AGenre == ParametreSecurite_AdresseControlee && FGererParInterdiction) return true;
  if (AGenre == ParametreSecurite_AdresseInterdite && !FGererParInterdiction) return true;
  return EstUneIpDeLaListe(AIp, AGenre);
}

bool TBlackListageClientServeur::EstUneIpAutorise(const TAdresseIp& AIp) const {
  // In prohibition mode this holds for every address, just as EstUneIpInterdite does in
  // authorization mode. Each answer is therefore only meaningful in its own mode, and
  // AutoriserEvenement picks the one to ask.
  return FGererParInterdiction || EstUneIpDeLaListe(AIp, ParametreSecurite_AdresseControlee);
}

bool TBlackListageClientServeur::EstUneIpPrivilegie(const TAdresseIp& AIp) const {
  return EstUneIpDeLaListe(AIp, ParametreSecurite_AdressePrivilegiee);
}

bool TBlackListageClientServeur::EstUneIpInterdite(const TAdresseIp& AIp) const {
  return !FGererParInterdiction || EstUneIpDeLaListe(AIp, ParametreSecurite_AdresseInterdite);
}

bool TBlackListageClientServeur::EstUneIpAutoriseePourGenre(const TAdresseIp& AIp,
                                                            TypeParametreSecuriteClientServeur AGenre) const {
  if (!FFiltrageDesApplications) return true;
  // A controlled server connects from one of its own addresses.
  if (FServeursFiltrables.Contient(AGenre)) return EstUneIpDeLaListe(AIp, AGenre);
  // A kind that is in neither controlled set is not filtered. The server set was tested before, so
  // a kind present in both is treated as a server.
  if (!FClientsFiltrables.Contient(AGenre)) return true;
  // A client kind is refused when its address also belongs to a controlled server whose pair with
  // that client is forbidden. One such server is enough; an address found in no forbidden server's
  // list is accepted.
  for (uint8_t i = 0; i <= kDernierParametreSecurite; ++i) {
    const auto serveur = static_cast<TypeParametreSecuriteClientServeur>(i);
    if (!FServeursFiltrables.Contient(serveur)) continue;
    if (FInterdictionApplication.EstInterdit(GenreInterdictionDeParametreSecurite(AGenre),
                                             GenreInterdictionDeParametreSecurite(serveur)) &&
        EstUneIpDuGenre(AIp, serveur)) {
      return false;
    }
  }
  return true;
}

// This accessor and the five after it only choose the list kind. None of them looks at the points,
// so a suspended address can still pass here and be refused by AutoriserEvenement.
bool TBlackListageClientServeur::EstUneIPServeurAutorise(const TAdresseIp& AIp) const {
  return EstUneIpAutoriseePourGenre(AIp, ParametreSecurite_AdresseServeur);
}
bool TBlackListageClientServeur::EstUneIPServeurHttpAutorise(const TAdresseIp& AIp) const {
  return EstUneIpAutoriseePourGenre(AIp, ParametreSecurite_AdresseServeurHttp);
}
bool TBlackListageClientServeur::EstUneIPRelaisAutorise(const TAdresseIp& AIp) const {
  return EstUneIpAutoriseePourGenre(AIp, ParametreSecurite_AdresseRelais);
}
bool TBlackListageClientServeur::EstUneIPServiceWebAutorise(const TAdresseIp& AIp) const {
  return EstUneIpAutoriseePourGenre(AIp, ParametreSecurite_AdresseServiceWeb);
}
bool TBlackListageClientServeur::EstUneIPClientAutorise(const TAdresseIp& AIp) const {
  return EstUneIpAutoriseePourGenre(AIp, ParametreSecurite_AdresseClient);
}
bool TBlackListageClientServeur::EstUneIpClientEchangeDataAutorise(const TAdresseIp& AIp) const {
  return EstUneIpAutoriseePourGenre(AIp, ParametreSecurite_AdresseClientEchangeData);
}

bool TBlackListageClientServeur::ConnexionClientDuGenreAutorisee(TypeGenreApplicationQuorlane AGenreApplication,
                                                                 const TAdresseIp& AAdresseIp) const {
  if (AAdresseIp.empty()) return true;
  TypeParametreSecuriteClientServeur parametre;
  // Kinds with an address list go through the filter. Among the others, only the administration
  // kinds tested below are accepted, and this relies on KAP_AdminServeurDonnees to
  // KAP_AdminServiceWeb staying contiguous in the enumeration.
  if (ParametreSecuriteDeGenreApplication(AGenreApplication, parametre)) {
    return EstUneIpAutoriseePourGenre(AAdresseIp, parametre);
  }
  return (AGenreApplication >= KAP_AdminServeurDonnees && AGenreApplication <= KAP_AdminServiceWeb) ||
         AGenreApplication == KAP_AdminClientEchangeData;
}

void TBlackListageClientServeur::ControlerParametresAvantMiseEnService() const {
  // Prohibition mode can start with empty lists, as it refuses only what is listed. In
  // authorization mode, having neither a controlled nor a privileged block would refuse every
  // address, hence the exception before going into service.
  if (FGererParInterdiction) return;
  if (FBlocsIpBlacklistage[ParametreSecurite_AdresseControlee].empty() &&
      FBlocsIpBlacklistage[ParametreSecurite_AdressePrivilegiee].empty()) {
    throw EErreurMiseEnServiceParametresSecuriteIncorrects(
        ChargerChaineRessource(BlackListageClientServeur_RS_AucuneAdresseAutorisee));
  }
}

void TBlackListageClientServeur::DeclarerEvenement(StringView ANomEvenement, bool AMachine, bool AIp,
                                                   uint32_t AMalus, uint32_t ABonus) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const TypeBlackListageCSEvenement evenement{String(ANomEvenement), AMachine, AIp, AMalus, ABonus};
  // Row number 0 means not found. Declaring a name again replaces its whole record, malus and
  // bonus included, so the last declaration wins and no duplicate is added.
  const uint32_t numero = FIndexEvenements->ChercherNumero(&evenement, 0);
  if (numero != 0) {
    FTableBlackListageCSEvenement->Remplacer(numero, evenement);
  } else {
    FTableBlackListageCSEvenement->Ajouter(evenement);
  }
}

// ---- Traces and the security journal ----

bool TBlackListageClientServeur::TracesActives() const {
  return OptionsCommunProduits().ActiverTraceBlacklistage;
}

void TBlackListageClientServeur::TracerPoints(const TypeIPPosteConnecte& ALigne, StringView ANomEvenement,
                                              int64_t APoints, bool AMalus) const {
  // A change of 0 points leaves no trace. APoints is signed and 64 bits wide because
  // SortirDeBlacklist passes a difference that can be negative.
  if (APoints == 0 || !TracesActives()) return;
  const bool ip = GenreEntiteDeLigne(ALigne) == EntiteIP;
  FJournalBlackListage->Ecrire(Format(
      BlackListageClientServeur_RS_TracePoints_SSDSSSSDSD, ANomEvenement,
      ChargerChaineRessource(AMalus ? BlackListageClientServeur_RS_Malus : BlackListageClientServeur_RS_Bonus),
      APoints, ChargerChaineRessource(ip ? BlackListageClientServeur_RS_LIP : BlackListageClientServeur_RS_LePoste),
      AdresseIpEnChaine(ALigne.IP), ALigne.IdentifiantMachine,
      ChargerChaineRessource(ALigne.EnBlackListe ? BlackListageClientServeur_RS_EstSuspendue
                                                 : BlackListageClientServeur_RS_NEstPasSuspendue),
      ALigne.PointBlackList, TickCountEnIso8601(ALigne.TickcountDernierEvenement), ALigne.NombreSuspension));
}

void TBlackListageClientServeur::TracerSuppression(const TypeIPPosteConnecte& ALigne,
                                                   StringView ANomEvenement) const {
  if (!TracesActives()) return;
  const bool ip = GenreEntiteDeLigne(ALigne) == EntiteIP;
  FJournalBlackListage->Ecrire(Format(
      BlackListageClientServeur_RS_TraceSuppression_SSSSDS, ANomEvenement,
      ChargerChaineRessource(ip ? BlackListageClientServeur_RS_LIP : BlackListageClientServeur_RS_LePoste),
      AdresseIpEnChaine(ALigne.IP), ALigne.IdentifiantMachine, ALigne.PointBlackList,
      TickCountEnIso8601(ALigne.TickcountDernierEvenement)));
}

void TBlackListageClientServeur::JournaliserSecurite(uint32_t ANumero, StringView ATitre, StringView ARaison) const {
  IPtr<IAdminJournalEvenement> journal;
  // The event journal is an optional extension; when none is registered, the entry is dropped and
  // the blacklisting goes on unaffected.
  if (!TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryGet<IAdminJournalEvenement>(journal)) return;
  // The entry is written from the stored row, so callers must store it before calling. The row may
  // also have gone in the meantime, for example when lifting a workstation's suspension added an
  // address row and the size limit removed the oldest one.
  const TypeIPPosteConnecte* ligne = FTableBlackListageCSIP->Contenu(ANumero);
  if (ligne == nullptr) return;
  const String adresse = AdresseIpEnChaine(ligne->IP, kFormatIPv6Compresse);
  const String detail =
      GenreEntiteDeLigne(*ligne) == EntiteMachine
          ? Format(BlackListageClientServeur_RS_ConcerneSession_SS, ligne->IdentifiantMachine, adresse)
          : Format(BlackListageClientServeur_RS_ConcerneAdresse_S, adresse);
  journal->AjouterEvenement({u"SECURITE"}, kStatutJournalAvertissement,
                            Format(BlackListageClientServeur_RS_EntreeSecurite_SSS, ATitre, ARaison, detail));
}

// ---- Counting ----

void TBlackListageClientServeur::SupprimerLigne(uint32_t ANumero, StringView ANomEvenement) {
  // Copied, because the row is deleted at the end while its address and points are still needed.
  // ANumero must designate an existing row.
  const TypeIPPosteConnecte ligne = *FTableBlackListageCSIP->Contenu(ANumero);
  TracerSuppression(ligne, ANomEvenement);
  if (GenreEntiteDeLigne(ligne) == EntiteMachine) {
    // Deleting a workstation takes its points off its address as well: with 50 on the workstation
    // and 80 on the address, the address keeps 30. Only the points change; an address that is
    // blacklisted stays so until its own exit.
    const uint32_t numeroIp = FTableBlackListageCSIP->ChercherNumero(ligne.IP, u"");
    if (numeroIp != 0) {
      TypeIPPosteConnecte ip = *FTableBlackListageCSIP->Contenu(numeroIp);
      ip.PointBlackList = RetirerPointsBlacklistage(ip.PointBlackList, ligne.PointBlackList);
      FTableBlackListageCSIP->Remplacer(numeroIp, ip);
      TracerPoints(ip, ANomEvenement, ligne.PointBlackList, false);
    }
  }
  FTableBlackListageCSIP->SupprimerArticle(ANumero);
}

void TBlackListageClientServeur::SupprimerEnregistrementPlusAncien(bool AForcer) {
  const uint32_t numero = FTableBlackListageCSIP->NumeroPlusAncien();
  if (numero == 0) return;
  const int64_t tick = FTableBlackListageCSIP->Contenu(numero)->TickcountDernierEvenement;
  // Without forcing, the oldest row goes only once the permanence delay is strictly exceeded; a
  // row exactly at the delay stays. At most one row is removed per call, which spreads the
  // cleaning over the checks.
  if (!AForcer && Maintenant() - tick <= FDelaiDePermanenceDansLaBlackListe) return;
  SupprimerLigne(numero, AForcer ? u"SupprimerEnregistrementPlusAncien (Forcer)"
                                 : u"SupprimerEnregistrementPlusAncien ()");
}

void TBlackListageClientServeur::LimiterNombreLignes() {
  // Removes one row at most, which balances the single insertion made before each call. The oldest
  // row goes whatever its age, even if it is still blacklisted.
  if (FTableBlackListageCSIP->GetNbArticles() > FLimiteNombreEnregistrementBlackList) {
    SupprimerEnregistrementPlusAncien(true);
  }
}

void TBlackListageClientServeur::SortirDeBlacklist(uint32_t ANumero, bool AMajTick, StringView ARaison) {
  TypeIPPosteConnecte ligne = *FTableBlackListageCSIP->Contenu(ANumero);
  const TypeGenreEntiteABlacklister genre = GenreEntiteDeLigne(ligne);
  // Computed in signed 64 bits because the exit value may exceed the points. Leaving with 120
  // points and an exit value of 50 gives 70, the amount also taken off the address when the row is
  // a workstation.
  const int64_t ecart = static_cast<int64_t>(ligne.PointBlackList) - FValeurSortieBlacklistage[genre];
  ligne.EnBlackListe = false;
  // The row restarts from the exit value, not necessarily from 0, so a relapse can be punished
  // sooner: with a limit of 100 and an exit value of 60, 40 more points suspend it again.
  ligne.PointBlackList = FValeurSortieBlacklistage[genre];
  if (AMajTick) ligne.TickcountDernierEvenement = Maintenant();
  FTableBlackListageCSIP->Remplacer(ANumero, ligne);
  const String sortie = ChargerChaineRessource(BlackListageClientServeur_RS_SortieBlacklist);
  TracerPoints(ligne, sortie, ecart, false);
  if (genre == EntiteMachine && ecart > 0) {
    // The address is relieved through the ordinary bonus path. If the address itself is
    // blacklisted at that moment, AppliquerPoints leaves its points alone.
    AppliquerPoints(ligne.IP, u"", static_cast<uint32_t>(ecart), false, EntiteIP, AMajTick, sortie, ARaison);
  }
  JournaliserSecurite(ANumero, ChargerChaineRessource(BlackListageClientServeur_RS_Deblacklistage), ARaison);
}

bool TBlackListageClientServeur::VerifierEntite(const TAdresseIp& AIp, StringView AIdentifiantMachine,
                                                TypeGenreEntiteABlacklister AGenre) {
  if (FDesactiverLaBlackListe) return false;
  // Done before the lookup, as it may delete the very row being checked; the number found
  // afterwards is then valid.
  SupprimerEnregistrementPlusAncien(false);
  const uint32_t numero =
      FTableBlackListageCSIP->ChercherNumero(AIp, AGenre == EntiteMachine ? AIdentifiantMachine : StringView());
  if (numero == 0) return false;
  const TypeIPPosteConnecte* ligne = FTableBlackListageCSIP->Contenu(numero);
  if (!ligne->EnBlackListe) return false;
  // The suspension still holds when the elapsed time equals the delay. Past it, this check itself
  // lifts the suspension and restarts the row's time, so the entity is accepted from this call on.
  if (Maintenant() - ligne->TickcountDernierEvenement <= FDelaiSortieBlackList[AGenre]) return true;
  SortirDeBlacklist(numero, true, ChargerChaineRessource(BlackListageClientServeur_RS_DelaiDepasse));
  return false;
}

bool TBlackListageClientServeur::AutoriserEvenement(const TAdresseIp& AIp, StringView AIdentifiantMachine,
                                                    TypeGenreEntiteABlacklister& ANatureBlacklistage,
                                                    int64_t& ADelaiSortie) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const TAdresseIp ip = AdresseIpSansCorrespondanceIPv4(AIp);
  const StringView identifiant = FModeBlackListageMachine ? AIdentifiantMachine : StringView();
  // Both outputs are set before the first return, so the caller gets values on every path. The
  // delay is the configured one in full, not the time that remains.
  ADelaiSortie = FDelaiSortieBlackList[identifiant.empty() ? EntiteIP : EntiteMachine];
  ANatureBlacklistage = EntiteIP;
  if (EstUneIpPrivilegie(ip)) {
    // Authorization mode accepts a privileged address without looking at
    // its workstation; prohibition mode still checks the workstation.
    if (!FGererParInterdiction) return true;
  } else {
    // The list of the current mode decides first, and the points are only consulted for an address
    // it lets through. A refusal at either step reports EntiteIP, the nature set above.
    if (FGererParInterdiction ? EstUneIpInterdite(ip) : !EstUneIpAutorise(ip)) return false;
    if (VerifierEntite(ip, u"", EntiteIP)) return false;
  }
  if (!identifiant.empty() && VerifierEntite(ip, identifiant, EntiteMachine)) {
    ANatureBlacklistage = EntiteMachine;
    return false;
  }
  return true;
}

void TBlackListageClientServeur::AppliquerMalusOuBonus(const TAdresseIp& AIp, StringView AIdentifiantMachine,
                                                       uint32_t APoints, bool AMalus,
                                                       TypeGenreEntiteABlacklister AGenre, StringView ANomEvenement,
                                                       StringView ARaison) {
  // Without workstation mode only IP entities exist.
  const bool machine = FModeBlackListageMachine && AGenre == EntiteMachine;
  // A workstation event received without workstation mode is charged to the address row, with the
  // address limits, instead of being lost.
  AppliquerPoints(AIp, machine ? AIdentifiantMachine : StringView(), APoints, AMalus,
                  machine ? EntiteMachine : EntiteIP, true, ANomEvenement, ARaison);
}

void TBlackListageClientServeur::AppliquerPoints(const TAdresseIp& AIp, StringView AIdentifiantMachine,
                                                 uint32_t APoints, bool AMalus, TypeGenreEntiteABlacklister AGenre,
                                                 bool AMajTick, StringView ANomEvenement, StringView ARaison) {
  const StringView identifiant = AGenre == EntiteMachine ? AIdentifiantMachine : StringView();
  const uint32_t numero = FTableBlackListageCSIP->ChercherNumero(AIp, identifiant);
  if (EstUneIpPrivilegie(AIp) || FDesactiverLaBlackListe) {
    // Kept at 0 points, never blacklisted.
    TypeIPPosteConnecte ligne;
    // An existing row is copied so that its suspension count survives the reset of its points and
    // state.
    if (numero != 0) ligne = *FTableBlackListageCSIP->Contenu(numero);
    ligne.IP = AIp;
    ligne.IdentifiantMachine = String(identifiant);
    ligne.PointBlackList = 0;
    ligne.EnBlackListe = false;
    if (AMajTick) ligne.TickcountDernierEvenement = Maintenant();
    if (numero != 0) {
      FTableBlackListageCSIP->Remplacer(numero, ligne);
      TracerPoints(ligne, ANomEvenement, APoints, AMalus);
    } else {
      FTableBlackListageCSIP->Ajouter(ligne);
      TracerPoints(ligne, ANomEvenement, APoints, AMalus);
      LimiterNombreLignes();
    }
    return;
  }
  if (numero != 0) {
    TypeIPPosteConnecte ligne = *FTableBlackListageCSIP->Contenu(numero);
    // Events while blacklisted neither add points nor move the exit.
    if (ligne.EnBlackListe) return;
    ligne.PointBlackList = AMalus ? AjouterPointsBlacklistage(ligne.PointBlackList, APoints)
                                  : RetirerPointsBlacklistage(ligne.PointBlackList, APoints);
    // Reaching the limit is enough: with a limit of 100, a malus of 10 on 90 points suspends. The
    // row was not blacklisted before, so each pass here is a new suspension and is counted once.
    const bool entre = ligne.PointBlackList >= FLimiteBlackListage[AGenre];
    if (entre) ++ligne.NombreSuspension;
    ligne.EnBlackListe = entre;
    if (AMajTick) ligne.TickcountDernierEvenement = Maintenant();
    // Stored before the security entry is written, because JournaliserSecurite reads the row back
    // from the table by its number.
    FTableBlackListageCSIP->Remplacer(numero, ligne);
    if (entre) JournaliserSecurite(numero, ChargerChaineRessource(BlackListageClientServeur_RS_Blacklistage), ARaison);
    TracerPoints(ligne, ANomEvenement, APoints, AMalus);
    return;
  }
  TypeIPPosteConnecte ligne;
  ligne.IP = AIp;
  ligne.IdentifiantMachine = String(identifiant);
  // A bonus cannot be saved up: a first event that succeeds creates the row at 0 points.
  ligne.PointBlackList = AMalus ? APoints : 0;
  ligne.EnBlackListe = ligne.PointBlackList >= FLimiteBlackListage[AGenre];
  ligne.NombreSuspension = ligne.EnBlackListe ? 1 : 0;
  if (AMajTick) ligne.TickcountDernierEvenement = Maintenant();
  const uint32_t ajoute = FTableBlackListageCSIP->Ajouter(ligne);
  if (ligne.EnBlackListe) {
    JournaliserSecurite(ajoute, ChargerChaineRessource(BlackListageClientServeur_RS_Blacklistage), ARaison);
  }
  TracerPoints(ligne, ANomEvenement, APoints, AMalus);
  // Comes last because trimming may delete rows, while the security entry above needs the new one
  // in place.
  LimiterNombreLignes();
}

void TBlackListageClientServeur::EnregistrerResultatEvenement(StringView ANomEvenement, StringView AIp,
                                                              StringView AIdentifiantMachine, bool AEchec,
                                                              StringView ARaison) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TypeBlackListageCSEvenement cle;
  cle.NomEvenement = String(ANomEvenement);
  const uint32_t numero = FIndexEvenements->ChercherNumero(&cle, 0);
  // A result for an event that was never declared has no effect.
  if (numero == 0) return;
  const TypeBlackListageCSEvenement evenement = *FTableBlackListageCSEvenement->Contenu(numero);
  const TAdresseIp ip = AdresseIpSansCorrespondanceIPv4(ChaineEnAdresseIp(AIp));
  const uint32_t points = AEchec ? evenement.Malus : evenement.Bonus;
  // One result can count twice: with a malus of 10 and both flags set, a failure adds 10 to the
  // workstation and 10 to its address. This is why a workstation that leaves the blacklist or is
  // deleted gives points back to the address.
  if (evenement.Machine && FModeBlackListageMachine && !AIdentifiantMachine.empty()) {
    AppliquerMalusOuBonus(ip, AIdentifiantMachine, points, AEchec, EntiteMachine, evenement.NomEvenement, ARaison);
  }
  if (evenement.Ip) AppliquerMalusOuBonus(ip, u"", points, AEchec, EntiteIP, evenement.NomEvenement, ARaison);
}

void TBlackListageClientServeur::PurgerBlackList() {
  QL_VERIFIER_SEQUENCE(FSequence);
  const int64_t maintenant = Maintenant();
  const String raison = ChargerChaineRessource(BlackListageClientServeur_RS_PurgeBlacklist);
  for (const uint32_t numero : FTableBlackListageCSIP->NumerosParTick()) {
    const TypeIPPosteConnecte* ligne = FTableBlackListageCSIP->Contenu(numero);
    // A row of the list may already be gone: lifting a suspension earlier in the loop can add an
    // address row, and the size limit then removes the oldest one.
    if (ligne == nullptr) continue;
    const int64_t ecoule = maintenant - ligne->TickcountDernierEvenement;
    // Deletion is tested first, and the else matters: SupprimerLigne removes the row that the
    // pointer designates, so it must not be read afterwards.
    if (ecoule > FDelaiDePermanenceDansLaBlackListe) {
      SupprimerLigne(numero, u"PurgerBlacklist ()");
    } else if (ligne->EnBlackListe && ecoule > FDelaiSortieBlackList[GenreEntiteDeLigne(*ligne)]) {
      // The purge does not touch the time of the last event, so the permanence delay keeps running
      // from the last real event and an idle row is still deleted in due time.
      SortirDeBlacklist(numero, false, raison);
    }
  }
}

void TBlackListageClientServeur::EffacerBlacklist() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // A new table releases every suspension at once, without a trace or a points transfer for each
  // row. Declared events, address lists and limits are kept.
  FTableBlackListageCSIP = Creer<TXiIPPosteConnecte>();
  if (TracesActives()) {
    FJournalBlackListage->Ecrire(ChargerChaineRessource(BlackListageClientServeur_RS_EffacementBlacklist));
  }
}

std::vector<TypeIPPosteConnecte> TBlackListageClientServeur::ListeIPPostesConnectes() const {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FTableBlackListageCSIP->ListeIPPostesConnectes();
}

String TBlackListageClientServeur::ProduireChainePourAffichageHTMLBlackListIP() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Expired rows and suspensions are handled first, so producing the page also changes the table.
  // The loop below changes nothing, which is why it reads each row without a null test.
  PurgerBlackList();
  String html =
      u"<TABLE cellspacing=\"0\" cellpadding=\"0\">"
      u"<TR align=center>"
      u"<TD class=titre width=74px>Heure</TD>"
      u"<TD class=titre width=240px>IP</TD>"
      u"<TD class=titre width=34px>Etat</TD>"
      u"<TD class=titre width=48px>Nb. sus.</TD>"
      u"<TD class=titreborddroit width=48px>Points</TD>"
      u"</TR>";
  for (const uint32_t numero : FTableBlackListageCSIP->NumerosParTick()) {
    const TypeIPPosteConnecte& ligne = *FTableBlackListageCSIP->Contenu(numero);
    String entite = AdresseIpEnChaine(ligne.IP);
    // The identifier is the workstation and user names the client sent.
    if (!ligne.IdentifiantMachine.empty()) entite += u" - " + EncoderEntitesHtml(ligne.IdentifiantMachine, true);
    html += u"<TR><TD class=contenubordgauche>" +
            FormatDateTime(u"hh:nn:ss", TickCountEnDateTime(ligne.TickcountDernierEvenement, false)) +
            u"</TD><TD class=contenu>" + entite + u"</TD>";
    html += ligne.EnBlackListe ? u"<TD align=\"center\" bgcolor=\"#FF0000\" class=contenu>S</TD>"
                               : u"<TD class=contenu>&nbsp;</TD>";
    html += Format(
        u"<TD align=\"center\" class=contenu>%d</TD><TD align=\"center\" class=contenuborddroit>%d</TD></TR>",
        ligne.NombreSuspension, ligne.PointBlackList);
  }
  html += u"</TABLE>";
  return html;
}

}  // namespace ql
