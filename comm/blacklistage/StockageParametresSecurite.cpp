/*
 * Loads the security settings of the TCP server from a node of the application's settings into the
 * engine and the service's level, and writes them back. Lire finds the node, lets the reader of
 * its version fill a TParametresSecuriteLus that starts from the current values, then hands it to
 * Appliquer. Errors raised while decoding leave Lire before the engine is touched. The node holds
 * address ranges while the engine holds blocks, so Appliquer converts one way and Ecrire the
 * other.
 */
#include "comm/blacklistage/StockageParametresSecurite.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "comm/blacklistage/BlackListageClientServeur.h"
#include "comm/blacklistage/BlackListageServeurTCP.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/base/TypeInfo.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/reseau/AdresseIp.h"
#include "framework/texte/Chaine.h"
#include "security/Type_ParametreSecuriteClientServeur.h"

namespace ql {

// What one reading found, applied to the engine only once the whole node was
// read: a reading that fails changes nothing.
struct TParametresSecuriteLus {
  // Lire replaces these defaults with the current values before decoding, so that a setting the
  // node does not give stays as it was.
  int32_t Niveau = 0;
  bool FiltrageDesApplications = false;
  bool GererParInterdiction = false;
  bool ModePasDeBlacklistage = false;
  bool ModeBlackListageMachine = false;
  TypeParametreInterdictionApplication Interdiction;
  // Pairs (server kind, client kind) the older text forbids on top of the mask.
  std::vector<std::pair<TypeParametreSecuriteClientServeur, TypeParametreSecuriteClientServeur>> CouplesInterdits;
  // Absent when the node gives no lists: the engine keeps its own.
  std::optional<TypePlagesIpBlacklistage> Plages;
  // Counts the ranges of all the kinds together, including those skipped as invalid.
  int32_t NombrePlages = 0;
};

namespace {

// These names are the stored format, shared by LireVersion2 and Ecrire, and three of them are also
// keys of the older packed text. Changing one makes settings already stored under it unread.
constexpr char16_t kValeurNiveauSecurite[] = u"NiveauSecurite";
constexpr char16_t kValeurFiltrageDesApplications[] = u"FiltrageDesApplications";
constexpr char16_t kValeurGererParInterdiction[] = u"GererParInterdiction";
constexpr char16_t kValeurInterdictionApplication[] = u"InterdictionApplication";
constexpr char16_t kValeurModePasDeBlacklistage[] = u"ModePasDeBlacklistage";
constexpr char16_t kValeurActiverModeMachine[] = u"ActiverModeMachine";
// LireVersion2 spells this name and the next one again in its path "AdressesIPBlacklistage/IP", so
// they have to change together.
constexpr char16_t kNoeudAdressesIp[] = u"AdressesIPBlacklistage";
constexpr char16_t kNoeudIp[] = u"IP";

[[noreturn]] void LeverGenreParametreSecuriteInconnu() {
  throw Exception(ChargerChaineRessource(BlackListageClientServeur_RS_GenreParametreInconnu));
}

[[noreturn]] void LeverListesParametresSecuriteTropLongues() {
  throw Exception(ChargerChaineRessource(StockageParametresSecurite_RS_ListesTropLongues));
}

// Takes the enumerator names that Ecrire stores through NomValeur. Renaming an enumerator would
// make a stored range of that kind raise here and abandon the whole reading.
TypeParametreSecuriteClientServeur GenreParametreSecuriteDeNom(StringView ANom) {
  int64_t ordinal = 0;
  if (!TypeInfo<TypeParametreSecuriteClientServeur>()->OrdinalDeNom(ANom, ordinal)) LeverGenreParametreSecuriteInconnu();
  return static_cast<TypeParametreSecuriteClientServeur>(ordinal);
}

// The list names of the older packed text.
TypeParametreSecuriteClientServeur GenreParametreSecuriteDeNomAncien(StringView ANom) {
  // The keys are matched exactly as they are spelt here, "AdresseInderdite" included; a text
  // holding a name that is not in this table raises.
  static constexpr std::pair<StringView, TypeParametreSecuriteClientServeur> kNomsAnciens[] = {
      {u"ParametreSecuriteClientServeur_AdresseControlee", ParametreSecurite_AdresseControlee},
      {u"ParametreSecuriteClientServeur_AdressePrivilegiee", ParametreSecurite_AdressePrivilegiee},
      {u"ParametreSecuriteClientServeur_AdresseInderdite", ParametreSecurite_AdresseInterdite},
      {u"ParametreSecuriteClientServeur_AdresseServeur", ParametreSecurite_AdresseServeur},
      {u"ParametreSecuriteClientServeur_AdresseServeurHttp", ParametreSecurite_AdresseServeurHttp},
      {u"ParametreSecuriteClientServeur_AdresseRelais", ParametreSecurite_AdresseRelais},
      {u"ParametreSecuriteClientServeur_AdresseServiceWeb", ParametreSecurite_AdresseServiceWeb},
      {u"ParametreSecuriteClientServeur_AdresseClient", ParametreSecurite_AdresseClient},
  };
  for (const auto& [nom, genre] : kNomsAnciens) {
    if (nom == ANom) return genre;
  }
  LeverGenreParametreSecuriteInconnu();
}

// Adds the range [ADebut, AFin] (AFin empty: one address) to its kind's list
// when both bounds are addresses of one family in order; skips it otherwise.
void AjouterPlageParametresSecurite(TParametresSecuriteLus& ALus, TypeParametreSecuriteClientServeur AGenre,
                                    StringView ADebut, StringView AFin) {
  // Counted before any check, so that invalid ranges also use up the limit. The packed text has no
  // item count to test beforehand, and this stops an overlong one while it is being decoded.
  if (++ALus.NombrePlages > kNombreMaxPlagesParametresSecurite) LeverListesParametresSecuriteTropLongues();
  TypePlageIp plage;
  if (!TryChaineEnAdresseIp(ADebut, plage.Debut) || !TryChaineEnAdresseIp(AFin.empty() ? ADebut : AFin, plage.Fin))
    return;
  // The lengths are in bytes, 4 for IPv4 and 16 for IPv6. Requiring the same length for both
  // bounds refuses a range from one family to the other before the two are compared.
  const size_t longueur = plage.Debut.size();
  if ((longueur != 4 && longueur != 16) || plage.Fin.size() != longueur) return;
  if (CompareAdresseIp(plage.Debut, plage.Fin) > 0) return;
  // Plages must already hold a value here; both readers create it before they add a first range.
  AjouterPlageIp((*ALus.Plages)[AGenre], plage);
}

// A text that is not an integer raises EConvertError, which ends the whole reading, unlike an
// invalid address, which only loses its range.
int32_t EntierParametresSecurite(StringView ATexte) {
  int32_t valeur = 0;
  if (!TryChaineEnEntier(ATexte, valeur))
    throw EConvertError(Format(TextesBibliotheque_RS_EntierIncorrect, String(ATexte)));
  return valeur;
}

// The text before the first ASeparateur (all of it when there is none);
// AReste is left with what follows.
StringView ExtraireChampParametresSecurite(StringView& AReste, char16_t ASeparateur) {
  const size_t position = AReste.find(ASeparateur);
  // When there is no separator, position is npos and substr takes the whole text. With ':' on
  // "a:b:c", successive calls return "a", "b" and "c", then empty fields. The results are views
  // into the caller's text, which must outlive them.
  const StringView champ = AReste.substr(0, position);
  // A separator in last place leaves an empty rest, the same as no separator at all: after "a:"
  // and after "a" there is nothing more to read.
  AReste = position == StringView::npos ? StringView() : AReste.substr(position + 1);
  return champ;
}

// The older packed text: "version 1.0" then items separated by ";".
void DecoderTousParametres(StringView ATexte, TParametresSecuriteLus& ALus) {
  StringView reste = ATexte;
  // Returning before Plages is created leaves it absent, so a text with another heading changes
  // neither the engine's lists nor its other settings.
  if (ExtraireChampParametresSecurite(reste, u';') != u"version 1.0") return;
  // From here on the text's lists replace the engine's, even when it has no IP item and they stay
  // empty.
  ALus.Plages.emplace();
  while (!reste.empty()) {
    StringView element = ExtraireChampParametresSecurite(reste, u';');
    const StringView genre = ExtraireChampParametresSecurite(element, u':');
    if (genre == u"IP") {
      const StringView debut = ExtraireChampParametresSecurite(element, u':');
      const StringView fin = ExtraireChampParametresSecurite(element, u':');
      const StringView liste = ExtraireChampParametresSecurite(element, u':');
      const StringView listeInterdite = element;
      if (!debut.empty() || !fin.empty()) {
        AjouterPlageParametresSecurite(ALus, GenreParametreSecuriteDeNomAncien(liste), debut, fin);
      } else {
        // The pairs are only collected here; Appliquer forbids them once the mask is in place.
        ALus.CouplesInterdits.emplace_back(GenreParametreSecuriteDeNomAncien(liste),
                                           GenreParametreSecuriteDeNomAncien(listeInterdite));
      }
    } else if (genre == u"BOOLEAN") {
      const StringView nom = ExtraireChampParametresSecurite(element, u':');
      // Any integer other than 0 counts as true. The conversion comes before the name is tested,
      // so a malformed value raises even under a name that is otherwise ignored.
      const bool valeur = EntierParametresSecurite(element) != 0;
      if (nom == kValeurGererParInterdiction) ALus.GererParInterdiction = valeur;
      if (nom == kValeurFiltrageDesApplications) ALus.FiltrageDesApplications = valeur;
    } else if (genre == kValeurNiveauSecurite) {
      ALus.Niveau = EntierParametresSecurite(element);
    }
  }
}

}  // namespace

// The engine and the level are held by reference and must outlive this object. Assigning
// FNiveauSecurite changes the caller's own variable.
TStockageParametresSecurite::TStockageParametresSecurite(IPtr<IPersistanceParametresApplicatif> APersistance,
                                                         TBlackListageClientServeur& ABlackListageClientServeur,
                                                         int32_t& ANiveauSecurite)
    : FPersistance(std::move(APersistance)),
      FBlackListageClientServeur(ABlackListageClientServeur),
      FNiveauSecurite(ANiveauSecurite) {}

void TStockageParametresSecurite::Lire() {
  QL_VERIFIER_SEQUENCE(FSequence);
  TNoeudDOM noeud;
  bool modele = false;
  int32_t version = 0;
  // The older node name is tried only when the current one is not found. With neither, the engine
  // keeps its values and nothing is written.
  if (!FPersistance->AtteindreNoeud(kNoeud, noeud, modele, version) &&
      !FPersistance->AtteindreNoeud(kNoeudAncien, noeud, modele, version))
    return;

  TBlackListageClientServeur& moteur = FBlackListageClientServeur;
  TParametresSecuriteLus lus;
  // The current values serve as defaults for both readers. For a version that neither of them
  // handles, Appliquer simply puts these same values back.
  lus.Niveau = FNiveauSecurite;
  lus.FiltrageDesApplications = moteur.FFiltrageDesApplications;
  lus.GererParInterdiction = moteur.FGererParInterdiction;
  lus.ModePasDeBlacklistage = moteur.FModePasDeBlacklistage;
  lus.ModeBlackListageMachine = moteur.FModeBlackListageMachine;
  lus.Interdiction = moteur.GetInterdictionApplication();
  if (version == 1) LireVersion1(noeud, lus);
  if (version == kVersionNoeud) LireVersion2(noeud, lus);
  Appliquer(lus);

  // Comes after Appliquer because Ecrire takes its values from the engine and not from lus.
  // Settings read from a node of another version are thus stored at once in the current format.
  if (modele || version != kVersionNoeud) Ecrire();
}

// Version 1 gives neither the machine mode nor the application mask, which keep their current
// values; its forbidden pairs are added to that mask. Without a TOUSPARAMETRES node the address
// lists are kept too.
void TStockageParametresSecurite::LireVersion1(const TNoeudDOM& ANoeud, TParametresSecuriteLus& ALus) const {
  if (TXMLUtils::ExisteNoeud(ANoeud, u"TOUSPARAMETRES"))
    DecoderTousParametres(TXMLUtils::ValeurTexte(ANoeud, u"TOUSPARAMETRES", {}), ALus);
  ALus.ModePasDeBlacklistage = TXMLUtils::ValeurBool(ANoeud, u"MODEPASDEBLACKLISTAGE", ALus.ModePasDeBlacklistage);
}

void TStockageParametresSecurite::LireVersion2(const TNoeudDOM& ANoeud, TParametresSecuriteLus& ALus) const {
  const int32_t niveau = TXMLUtils::ValeurInt(ANoeud, kValeurNiveauSecurite, ALus.Niveau);
  // A level outside 1 to 4 is ignored: a stored 7 leaves the current level in place.
  if (EstNiveauSecuriteConnu(niveau)) ALus.Niveau = niveau;
  ALus.FiltrageDesApplications =
      TXMLUtils::ValeurBool(ANoeud, kValeurFiltrageDesApplications, ALus.FiltrageDesApplications);
  ALus.GererParInterdiction = TXMLUtils::ValeurBool(ANoeud, kValeurGererParInterdiction, ALus.GererParInterdiction);
  ALus.Interdiction.FValeur =
      TXMLUtils::ValeurCardinal(ANoeud, kValeurInterdictionApplication, ALus.Interdiction.FValeur);
  ALus.ModePasDeBlacklistage = TXMLUtils::ValeurBool(ANoeud, kValeurModePasDeBlacklistage, ALus.ModePasDeBlacklistage);
  ALus.ModeBlackListageMachine =
      TXMLUtils::ValeurBool(ANoeud, kValeurActiverModeMachine, ALus.ModeBlackListageMachine);

  // The lists are always replaced for this version: a node without any IP element empties them.
  ALus.Plages.emplace();
  const std::vector<TNoeudDOM> ips = TXMLUtils::SelectionnerNoeuds(ANoeud, u"AdressesIPBlacklistage/IP");
  // Refuses an overlong list before any of its elements is decoded.
  if (ips.size() > static_cast<size_t>(kNombreMaxPlagesParametresSecurite)) LeverListesParametresSecuriteTropLongues();
  for (const TNoeudDOM& ip : ips) {
    const TypeParametreSecuriteClientServeur genre = GenreParametreSecuriteDeNom(TXMLUtils::ValeurAttribut(ip, u"genre"));
    String debut = TXMLUtils::ValeurAttribut(ip, u"adresse");
    // The test is on the presence of the attribute, not on its text. An element with "adresse" and
    // no "fin" stands for one address; the elements Ecrire makes have "debut" and "fin".
    if (!ip.AAttribut("adresse")) debut = TXMLUtils::ValeurAttribut(ip, u"debut");
    AjouterPlageParametresSecurite(ALus, genre, debut, TXMLUtils::ValeurAttribut(ip, u"fin"));
  }
}

void TStockageParametresSecurite::Appliquer(const TParametresSecuriteLus& ALus) {
  // The blocks first: the last check that may refuse the reading.
  std::optional<TypeBlocsIpBlacklistage> blocs;
  // emplace makes the empty lists that the conversion fills. When the reading gave no ranges,
  // blocs stays without a value and the engine's blocks are left alone further down.
  if (ALus.Plages && !TryBlocsIpDePlages(*ALus.Plages, blocs.emplace())) LeverListesParametresSecuriteTropLongues();

  TBlackListageClientServeur& moteur = FBlackListageClientServeur;
  FNiveauSecurite = ALus.Niveau;
  moteur.FFiltrageDesApplications = ALus.FiltrageDesApplications;
  moteur.FGererParInterdiction = ALus.GererParInterdiction;
  moteur.FModePasDeBlacklistage = ALus.ModePasDeBlacklistage;
  moteur.FModeBlackListageMachine = ALus.ModeBlackListageMachine;
  // The mask is set whole, so it has to come before the pairs; set after them, it would wipe out
  // what they add.
  moteur.SetInterdictionApplication(ALus.Interdiction);
  for (const auto& [serveur, client] : ALus.CouplesInterdits) moteur.InterdireApplication(serveur, client);
  if (blocs) moteur.SetBlocsIpBlacklistage(std::move(*blocs));
}

void TStockageParametresSecurite::Ecrire() {
  QL_VERIFIER_SEQUENCE(FSequence);
  TNoeudDOM ancien;
  bool modele = false;
  int32_t version = 0;
  // The older node is removed so that the settings do not stay stored under two names. One
  // reported as modele is left where it is.
  if (FPersistance->AtteindreNoeud(kNoeudAncien, ancien, modele, version) && !modele) TXMLUtils::SupprimerNoeud(ancien);

  const TBlackListageClientServeur& moteur = FBlackListageClientServeur;
  const TNoeudDOM noeud = FPersistance->AjouterNoeud(kNoeud, kVersionNoeud, true);
  TXMLUtils::AjouterNoeudInt(noeud, kValeurNiveauSecurite, FNiveauSecurite);
  TXMLUtils::AjouterNoeudBool(noeud, kValeurFiltrageDesApplications, moteur.FFiltrageDesApplications);
  TXMLUtils::AjouterNoeudBool(noeud, kValeurGererParInterdiction, moteur.FGererParInterdiction);
  TXMLUtils::AjouterNoeudCard(noeud, kValeurInterdictionApplication, moteur.GetInterdictionApplication().FValeur);
  TXMLUtils::AjouterNoeudBool(noeud, kValeurModePasDeBlacklistage, moteur.FModePasDeBlacklistage);
  TXMLUtils::AjouterNoeudBool(noeud, kValeurActiverModeMachine, moteur.FModeBlackListageMachine);

  const TNoeudDOM adresses = TXMLUtils::AjouterNoeudFils(noeud, kNoeudAdressesIp);
  const TypeBlocsIpBlacklistage blocs = moteur.GetBlocsIpBlacklistage();
  const TTypeInfo* genres = TypeInfo<TypeParametreSecuriteClientServeur>();
  // The ordinal of the kind is the index of its list, but its name is what gets stored, so the
  // file does not depend on the order of the enumerators.
  for (size_t genre = 0; genre < kNombreParametresSecurite; ++genre) {
    // The blocks are turned back into ranges, the form LireVersion2 expects. A single address
    // comes out with the same text in "debut" and "fin".
    for (const TypePlageIp& plage : BlocsIpEnPlages(blocs[genre])) {
      const TNoeudDOM ip = TXMLUtils::AjouterNoeudFils(adresses, kNoeudIp);
      TXMLUtils::AffecterAttribut(ip, u"genre", genres->NomValeur(static_cast<int64_t>(genre)));
      TXMLUtils::AffecterAttribut(ip, u"debut", AdresseIpEnChaine(plage.Debut, kFormatIPv6Compresse));
      TXMLUtils::AffecterAttribut(ip, u"fin", AdresseIpEnChaine(plage.Fin, kFormatIPv6Compresse));
    }
  }
  // A refused write is told to the change handler.
  static_cast<void>(FPersistance->EcrireFichier());
}

TCreateurStockageParametresSecurite CreateurStockageParametresSecurite(
    IPtr<IPersistanceParametresApplicatif> APersistance) {
  // The persistence is copied into each storage made, so the function can be called again. The
  // storage keeps references to the engine and level of AService, which therefore has to outlive
  // it.
  return [APersistance = std::move(APersistance)](TBlackListageServeurTCP& AService) {
    return std::make_unique<TStockageParametresSecurite>(APersistance, AService.Moteur(),
                                                         AService.NiveauSecuriteStocke());
  };
}

}  // namespace ql
