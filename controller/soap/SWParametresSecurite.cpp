/*
 * Converts between the values of a SOAP port and those of the TCP server's blacklisting, which
 * holds the real settings. Simple reads and switches go straight through BlackListage(). A change
 * of the address lists takes a longer path: texts are parsed into blocks, blocks become merged
 * ranges per kind, BlocsBornes turns the ranges back into blocks within the storage bounds, and a
 * single SetBlocsIpBlacklistage call hands over the lists of all kinds. Whatever is malformed or
 * too long raises before that call, so a refused change leaves the stored lists alone.
 */
#include "controller/soap/SWParametresSecurite.h"

#include <memory>
#include <utility>
#include <vector>

#include "comm/blacklistage/BlackListageClientServeur.h"
#include "comm/blacklistage/StockageParametresSecurite.h"
#include "controller/servicesdistants/ServiceSecuriteServeurTCP.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/reseau/AdresseIp.h"
#include "framework/valeurs/Horodatage.h"
#include "security/Type_ParametreInterdictionApplication.h"
#include "web/http/soap/RegistresSoap.h"

namespace ql {

// The port is served over SOAP only, never through a generated
// implementation of the invocation layer (whose frames have no form for
// arrays of owned objects): the declaration links to nothing generated.
QL_SERVICE_INVOCABLE_DECLARATION(ISWParametresSecurite)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWParametresSecurite)
bool QlEnregistrerInterfaceGeneree(const ISWParametresSecurite*) { return false; }

namespace {

// GenreSecuriteEnParametre and ParametreEnGenreSecurite convert by plain cast, which works only
// while both enumerations have the same length. With nine lists the port's last kind must have
// ordinal 8. The assertion checks the count, not the order: a kind inserted or moved on one side
// must be placed identically on the other.
static_assert(static_cast<size_t>(GSCS_AdresseClientEchangeData) + 1 == kNombreParametresSecurite,
              "one kind of the port per address list");

[[noreturn]] void LeverGenreSecuriteInconnu() {
  throw Exception(ChargerChaineRessource(BlackListageClientServeur_RS_GenreParametreInconnu));
}

// Each kind's blocks as its sorted, merged ranges.
TypePlagesIpBlacklistage PlagesDeBlocs(const TypeBlocsIpBlacklistage& ABlocs) {
  TypePlagesIpBlacklistage plages;
  for (size_t genre = 0; genre < kNombreParametresSecurite; ++genre)
    plages[genre] = BlocsIpEnPlages(ABlocs[static_cast<TypeParametreSecuriteClientServeur>(genre)]);
  return plages;
}

// The blocks covering APlages, refused whole when the stored settings could
// not hold them: more ranges than a reading of the settings takes, or more
// blocks than they may give.
TypeBlocsIpBlacklistage BlocsBornes(const TypePlagesIpBlacklistage& APlages) {
  // The count runs over all the kinds together, so two kinds with 3 and 2 ranges count as 5
  // against the bound.
  size_t nombre = 0;
  for (const std::vector<TypePlageIp>& plages : APlages) nombre += plages.size();
  TypeBlocsIpBlacklistage blocs;
  if (nombre > static_cast<size_t>(kNombreMaxPlagesParametresSecurite) || !TryBlocsIpDePlages(APlages, blocs))
    throw Exception(ChargerChaineRessource(StockageParametresSecurite_RS_ListesTropLongues));
  return blocs;
}

}  // namespace

// The ordinal comes from the caller's message, so it is checked before it can index a list: with
// nine lists, 0 to 8 pass and 9 raises. The comparison is made as size_t, where a negative value
// would become a huge one and be refused too.
TypeParametreSecuriteClientServeur GenreSecuriteEnParametre(TypeGenreSecuriteClientServeur AGenre) {
  if (static_cast<size_t>(AGenre) >= kNombreParametresSecurite) LeverGenreSecuriteInconnu();
  return static_cast<TypeParametreSecuriteClientServeur>(AGenre);
}

TypeGenreSecuriteClientServeur ParametreEnGenreSecurite(TypeParametreSecuriteClientServeur AParametre) {
  if (static_cast<size_t>(AParametre) >= kNombreParametresSecurite) LeverGenreSecuriteInconnu();
  return static_cast<TypeGenreSecuriteClientServeur>(AParametre);
}

// ---- Life

void TSWParametresSecurite::AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants) {
  // Both components are obtained while the argument is being built, before DefinirClassVar runs;
  // this is how a missing one leaves the record untouched. The braces fill the record by position,
  // so their order must follow its fields: blacklisting, then journal.
  DefinirClassVar(AComposants, {ComposantRequis<IBlackListageServeurTCP>(AExtensions),
                   ComposantRequis<IAdminJournalEvenement>(AExtensions)});
}

// The pointer is used without a test because AffecterClassVar cannot complete without this
// component. It therefore holds for objects made between registration and LibererClassVar.
IBlackListageServeurTCP& TSWParametresSecurite::BlackListage() const { return *Composants().BlackListageServeurTCP; }

// The blacklisting gives its settings in one read, so the level, the two flags and the mask are
// received here only to be dropped.
TypeBlocsIpBlacklistage TSWParametresSecurite::LireBlocs() const {
  int32_t niveau = 0;
  bool filtrage = false;
  bool interdiction = false;
  TypeParametreInterdictionApplication masque;
  TypeBlocsIpBlacklistage blocs;
  BlackListage().LireParametresSecurite(niveau, filtrage, interdiction, masque, blocs);
  return blocs;
}

// ---- Reading

bool TSWParametresSecurite::GetModePasDeBlackListage() { return BlackListage().GetModePasDeBlacklistage(); }

bool TSWParametresSecurite::GetModeBlackListageMachine() { return BlackListage().GetModeBlackListageMachine(); }

TIPPosteConnecteDynArray TSWParametresSecurite::GetListePostesConnectes() {
  TIPPosteConnecteDynArray postes;
  for (const TypeIPPosteConnecte& ligne : BlackListage().ListeIPPostesConnectes()) {
    auto poste = std::make_unique<TIPPosteConnecte>();
    // Addresses use the same text format as the blocks of GetParametres, so both answers write an
    // address the same way.
    poste->IP = AdresseIpEnChaine(ligne.IP, kFormatIPv6Compresse);
    poste->IdentifiantMachine = ligne.IdentifiantMachine;
    poste->EnBlackListe = ligne.EnBlackListe;
    poste->NombreSuspension = ligne.NombreSuspension;
    poste->PointBlackList = ligne.PointBlackList;
    // The run time's date-times are local and cross with their offset: the
    // instant is the one of the tick count.
    poste->DateDernierEvenement.Valeur = TickCountEnDateTime(ligne.TickcountDernierEvenement, false);
    postes.push_back(std::move(poste));
  }
  return postes;
}

TDoubleDynTableau TSWParametresSecurite::GetDatesSaturation() {
  const std::vector<TDateTime> dates = BlackListage().ListeEvenementsLimitationDemandeDePresence();
  // The range constructor converts the dates one by one and keeps their order; no date gives an
  // empty array.
  return TDoubleDynTableau(dates.begin(), dates.end());
}

int32_t TSWParametresSecurite::GetNiveauSecurite() { return BlackListage().GetNiveauSecurite(); }

TParametresSecurite* TSWParametresSecurite::GetParametres() {
  // The record stays in a unique_ptr until the final release, so an exception from the read or
  // from a conversion frees it. After the release the caller owns it.
  auto parametres = std::make_unique<TParametresSecurite>();
  TypeParametreInterdictionApplication masque;
  TypeBlocsIpBlacklistage blocs;
  BlackListage().LireParametresSecurite(parametres->NiveauSecurite, parametres->FiltrageDesApplications,
                                        parametres->GererParInterdiction, masque, blocs);
  parametres->InterdictionApplication = masque.FValeur;
  for (size_t ordinal = 0; ordinal < kNombreParametresSecurite; ++ordinal) {
    const auto genre = static_cast<TypeParametreSecuriteClientServeur>(ordinal);
    // The lists per kind are flattened into one array, in ascending ordinal, each element carrying
    // its kind. Two blocks of kind 0 and one of kind 3 give elements of kinds 0, 0, 3; a kind
    // without blocks adds nothing.
    for (const TypeBlocIp& bloc : blocs[genre]) {
      auto element = std::make_unique<TBlocIpBlackListage>();
      element->BlocIp = BlocIpEnChaine(bloc, kFormatIPv6Compresse);
      element->Genre = ParametreEnGenreSecurite(genre);
      parametres->BlocsIpBlackListage.push_back(std::move(element));
    }
  }
  return parametres.release();
}

// ---- Changing

void TSWParametresSecurite::SetModePasDeBlackListage(bool AValeur) { BlackListage().SetModePasDeBlacklistage(AValeur); }

void TSWParametresSecurite::SetModeBlackListageMachine(bool AValeur) {
  BlackListage().SetModeBlackListageMachine(AValeur);
}

void TSWParametresSecurite::SetNiveauSecurite(int32_t ANiveauSecurite) {
  BlackListage().SetNiveauSecurite(ANiveauSecurite);
}

void TSWParametresSecurite::SetOptionsSecurite(bool AFiltrageDesApplications, bool AGererParInterdiction) {
  BlackListage().SetFiltrage(AFiltrageDesApplications, AGererParInterdiction);
}

void TSWParametresSecurite::SetInterdictionApplication(uint32_t AInterdictionApplication) {
  BlackListage().SetInterdictionApplication(AInterdictionApplication);
}

void TSWParametresSecurite::ModifierBlocs(const String& ABlocIp, TypeGenreSecuriteClientServeur AGenre,
                                          bool AAjouter) {
  // The kind is checked before anything is read, and the block text is parsed before anything is
  // written. The read and the later write are two separate calls, so this method relies on the
  // main-thread rule to keep another change from falling between them.
  const TypeParametreSecuriteClientServeur genre = GenreSecuriteEnParametre(AGenre);
  TypeBlocsIpBlacklistage blocs = LireBlocs();
  const TypeBlocIp bloc = ChaineEnBlocIp(ABlocIp);
  // Ranges are built for every kind, though one changes, because BlocsBornes applies its bounds to
  // the total.
  TypePlagesIpBlacklistage plages = PlagesDeBlocs(blocs);
  if (AAjouter)
    AjouterPlageIp(plages[genre], bloc.Plage);
  else
    SupprimerPlageIp(plages[genre], bloc.Plage);
  TypeBlocsIpBlacklistage nouveaux = BlocsBornes(plages);
  // Only the changed kind takes its recomputed blocks; the others go back exactly as they were
  // read. The setter takes the lists of all kinds, hence the initial read.
  blocs[genre] = std::move(nouveaux[genre]);
  BlackListage().SetBlocsIpBlacklistage(blocs);
}

void TSWParametresSecurite::AjouterBlocIpBlackListage(const String& ABlocIp, TypeGenreSecuriteClientServeur AGenre) {
  ModifierBlocs(ABlocIp, AGenre, true);
}

void TSWParametresSecurite::SupprimerBlocIpBlackListage(const String& ABlocIp, TypeGenreSecuriteClientServeur AGenre) {
  ModifierBlocs(ABlocIp, AGenre, false);
}

void TSWParametresSecurite::SetBlocsIpBlackListage(const TBlocsIpBlackListage& ABlocsIpBlackListage) {
  // More elements than the lists may hold blocks is refused before any is
  // parsed.
  if (ABlocsIpBlackListage.size() > kNombreMaxBlocsParametresSecurite)
    throw Exception(ChargerChaineRessource(StockageParametresSecurite_RS_ListesTropLongues));
  // These ranges start empty instead of from the stored lists: the call replaces everything, and a
  // kind that no element names ends up empty.
  TypePlagesIpBlacklistage plages;
  for (const std::unique_ptr<TBlocIpBlackListage>& element : ABlocsIpBlackListage) {
    // An array element may arrive as nil; it is answered as a missing parameter under the array's
    // name instead of being dereferenced.
    if (!element) throw Exception(Format(RegistresSoap_RS_ParametreAbsent_S, String(u"ABlocsIpBlackListage")));
    const TypeParametreSecuriteClientServeur genre = GenreSecuriteEnParametre(element->Genre);
    AjouterPlageIp(plages[genre], ChaineEnBlocIp(element->BlocIp).Plage);
  }
  BlackListage().SetBlocsIpBlacklistage(BlocsBornes(plages));
}

void TSWParametresSecurite::EffacerBlackList() {
  try {
    // The release comes before the journal entry, so a release that fails is never recorded as
    // done.
    BlackListage().EffacerBlacklist();
    Composants().AdminJournalEvenement->AjouterEvenement(
        {String(kCategorieJournalHistorique)}, kStatutJournalInformation,
        ChargerChaineRessource(ServiceSecuriteServeurTCP_RS_DeblocageIPSuspendues));
  } catch (const Exception& e) {
    // The new exception replaces the original type and keeps its text inside the message. Both
    // steps of the try block share this answer.
    throw Exception(Format(ServiceSecuriteServeurTCP_RS_EchecDeblocageIPSuspendues_S, e.Message()));
  }
}

}  // namespace ql
