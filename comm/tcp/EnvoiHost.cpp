#include "comm/tcp/EnvoiHost.h"

#include <algorithm>
#include <string>

#include "comm/tcp/Type_GenreProcess.h"
#include "framework/base/GUID.h"

namespace ql {

namespace {

// A record's XML is small; a larger text is no host record.
constexpr size_t kTailleMaxXmlEnvoiHost = 102400;
// A record is a root with a score of fields: a text with more markup than
// this is no host record. Counted before parsing, it bounds the tree (and so
// its depth and the memory it takes) whatever the bytes hold.
constexpr size_t kBalisesMaxXmlEnvoiHost = 256;
// The buffer sizes of a client that does not give them.
constexpr int32_t kTailleBufferEnvoiHostParDefaut = 65536;

constexpr StringView kTextesOptionsLancement[] = {u"MAJ", u"SAV", u"RCNX"};
static_assert(std::size(kTextesOptionsLancement) == OL_RetablissementConnexion + 1,
              "one text per launch option");

// Whether the bytes may be a host document at all: more than two bytes,
// beginning with "<?", within the bounds.
bool OctetsEnvoiHostRecevables(const std::vector<uint8_t>& AOctets) {
  return AOctets.size() > 2 && AOctets[0] == '<' && AOctets[1] == '?' && AOctets.size() <= kTailleMaxXmlEnvoiHost &&
         static_cast<size_t>(std::count(AOctets.begin(), AOctets.end(), uint8_t{'<'})) <= kBalisesMaxXmlEnvoiHost;
}

// The record as a new document "Root", in UTF-8 bytes with the declaration.
template <class TRecord>
std::vector<uint8_t> EcrireDocumentEnvoiHost(const TRecord& ARecord) {
  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(u"Root");
  ARecord.EcrireDansNoeud(document->ElementRacine());
  const std::string texte = document->EnTexte(false);
  return std::vector<uint8_t>(texte.begin(), texte.end());
}

// Reads ARecord from the document the bytes hold. Once they may be one,
// AFormeLue becomes AForme; false when they are not a well-formed document
// (or have a document type declaration) or the record's read fails.
template <class TRecord, class TForme>
bool LireDocumentEnvoiHost(const std::vector<uint8_t>& AOctets, TRecord& ARecord, TForme& AFormeLue, TForme AForme) {
  if (!OctetsEnvoiHostRecevables(AOctets)) return false;
  AFormeLue = AForme;
  const TDocumentDOM document = TXMLUtils::NouveauDocument();
  return document->ChargerOctets(AOctets.data(), AOctets.size()) && ARecord.LireDepuisNoeud(document->ElementRacine());
}

template <class E>
void AjouterEnumerationEnvoiHost(const TNoeudDOM& ANoeud, StringView ANom, E AValeur) {
  // A value outside the enumeration has no name: the element stays empty.
  TXMLUtils::AjouterNoeudTexte(ANoeud, ANom, TypeInfo<E>()->NomValeur(AValeur));
}

// The value named by AElement's text, kValeurHorsEnumerationHost when it
// names none.
template <class E>
E EnumerationEnvoiHost(const TNoeudDOM& AElement) {
  int64_t ordinal = 0;
  if (!TypeInfo<E>()->OrdinalDeNom(TXMLUtils::ValeurTexte(AElement, {}, {}), ordinal))
    return kValeurHorsEnumerationHost<E>;
  return static_cast<E>(ordinal);
}

void AjouterVersionEnvoiHost(const TNoeudDOM& ANoeud, const TypeVersion& AVersion) {
  for (const uint32_t numero : AVersion.Numeros) TXMLUtils::AjouterNoeudCard(ANoeud, u"NumeroVersion", numero);
}

// The numbers of the "NumeroVersion" elements; false when one is not a
// decimal unsigned 32-bit number (it reads as 0, the others are read).
bool LireVersionEnvoiHost(const TNoeudDOM& ANoeud, TypeVersion& AVersion) {
  bool lue = true;
  AVersion.Numeros.clear();
  for (const TNoeudDOM& texte : TXMLUtils::SelectionnerNoeuds(ANoeud, u"NumeroVersion/text()")) {
    // ValeurCardinal answers its default only for a text that is no number
    // or for that very number: two defaults tell the cases apart.
    const uint32_t numero = TXMLUtils::ValeurCardinal(texte, {}, 0);
    if (numero == 0 && TXMLUtils::ValeurCardinal(texte, {}, 1) != 0) lue = false;
    AVersion.Numeros.push_back(numero);
  }
  return lue;
}

}  // namespace

String TexteOptionLancement(TypeOptionLancement AOption) {
  return AOption < std::size(kTextesOptionsLancement) ? String(kTextesOptionsLancement[AOption]) : String();
}

String TexteOptionsLancement(TypeOptionsLancement AOptions) {
  String texte = u";";
  for (size_t o = 0; o < std::size(kTextesOptionsLancement); ++o) {
    if (!AOptions.Contient(static_cast<TypeOptionLancement>(o))) continue;
    texte += kTextesOptionsLancement[o];
    texte += u';';
  }
  return texte;
}

TypeOptionsLancement OptionsLancementDepuisTexte(StringView ATexte) {
  TypeOptionsLancement options;
  size_t debut = 0;
  while (debut <= ATexte.size()) {
    const size_t fin = std::min(ATexte.find(u';', debut), ATexte.size());
    const StringView morceau = ATexte.substr(debut, fin - debut);
    for (size_t o = 0; o < std::size(kTextesOptionsLancement); ++o) {
      if (morceau == kTextesOptionsLancement[o]) options.Inclure(static_cast<TypeOptionLancement>(o));
    }
    debut = fin + 1;
  }
  return options;
}

// ---- TEnvoiHost ----

void TEnvoiHost::EcrireDansNoeud(const TNoeudDOM& ANoeud) const {
  AjouterEnumerationEnvoiHost(ANoeud, u"GenreProduit", FGenreProduit);
  AjouterEnumerationEnvoiHost(ANoeud, u"GenreApplication", FGenreApplication);
  AjouterEnumerationEnvoiHost(ANoeud, u"GenreProcess", GenreProcessDeGenreApplication(FGenreApplication));
  AjouterVersionEnvoiHost(ANoeud, FVersion);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"StrVersion", FStrVersion);
  AjouterEnumerationEnvoiHost(ANoeud, u"PaysDistribution", FPaysDeDistribution);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"VersionWindows", FVersionWindows);
}

bool TEnvoiHost::LireDepuisNoeud(const TNoeudDOM& ANoeud) {
  bool lu = true;
  const TNoeudDOM produit = TXMLUtils::SelectionnerNoeud(ANoeud, u"GenreProduit");
  if (produit)
    FGenreProduit = EnumerationEnvoiHost<TypeProduitQuorlane>(produit);
  else
    lu = false;
  // An older peer names only the process kind.
  if (const TNoeudDOM genre = TXMLUtils::SelectionnerNoeud(ANoeud, u"GenreApplication"))
    FGenreApplication = EnumerationEnvoiHost<TypeGenreApplicationQuorlane>(genre);
  else if (const TNoeudDOM process = TXMLUtils::SelectionnerNoeud(ANoeud, u"GenreProcess"))
    FGenreApplication = GenreApplicationDeGenreProcess(EnumerationEnvoiHost<TypeGenreProcess>(process));
  else
    lu = false;
  if (!LireVersionEnvoiHost(ANoeud, FVersion)) lu = false;
  FStrVersion = TXMLUtils::ValeurTexte(ANoeud, u"StrVersion", FStrVersion);
  if (const TNoeudDOM pays = TXMLUtils::SelectionnerNoeud(ANoeud, u"PaysDistribution"))
    FPaysDeDistribution = EnumerationEnvoiHost<TypePaysDistribution>(pays);
  FVersionWindows = TXMLUtils::ValeurTexte(ANoeud, u"VersionWindows", {});
  return lu;
}

// ---- TEnvoiHostClient ----

std::vector<uint8_t> TEnvoiHostClient::Serialiser(TypeVersionHostClient AVersion) const {
  if (AVersion != VHC_HostClient) return {};
  return EcrireDocumentEnvoiHost(*this);
}

bool TEnvoiHostClient::Deserialiser(const std::vector<uint8_t>& AOctets) {
  return LireDocumentEnvoiHost(AOctets, *this, FVersionDeserialisation, VHC_HostClient);
}

void TEnvoiHostClient::EcrireDansNoeud(const TNoeudDOM& ANoeud) const {
  TEnvoiHost::EcrireDansNoeud(ANoeud);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"Host", FHost);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"IdPoste", FIdPoste);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"Options", TexteOptionsLancement(FOptions));
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"IdSession", FIdSession);
  TXMLUtils::AjouterNoeudInt(ANoeud, u"TailleBufferReception", FTailleBufferReception);
  TXMLUtils::AjouterNoeudInt(ANoeud, u"TailleBufferEmission", FTailleBufferEmission);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"AdresseDistant", FAdresseServeurDistant);
  TXMLUtils::AjouterNoeudCard(ANoeud, u"PortDistant", FPortServeurDistant);
  TXMLUtils::AjouterNoeudBool(ANoeud, u"ConnexionInterne", FConnexionInterne);
  TXMLUtils::AjouterNoeudCard(ANoeud, u"ProcessId", FProcessId);
  TXMLUtils::AjouterNoeudTexte(ANoeud, u"NomUtilisateur", FNomUtilisateur);
}

bool TEnvoiHostClient::LireDepuisNoeud(const TNoeudDOM& ANoeud) {
  bool lu = TEnvoiHost::LireDepuisNoeud(ANoeud);
  if (const TNoeudDOM host = TXMLUtils::SelectionnerNoeud(ANoeud, u"Host"))
    FHost = TXMLUtils::ValeurTexte(host, {}, {});
  else
    lu = false;
  FIdPoste = TXMLUtils::ValeurTexte(ANoeud, u"IdPoste", {});
  FOptions = OptionsLancementDepuisTexte(TXMLUtils::ValeurTexte(ANoeud, u"Options", {}));
  // A text node is never empty: an empty text is a missing one.
  FIdSession = TXMLUtils::ValeurTexte(ANoeud, u"IdSession", {});
  if (FIdSession.empty()) FIdSession = CreerGUID().EnTexte();
  FTailleBufferReception = TXMLUtils::ValeurInt(ANoeud, u"TailleBufferReception", kTailleBufferEnvoiHostParDefaut);
  FTailleBufferEmission = TXMLUtils::ValeurInt(ANoeud, u"TailleBufferEmission", kTailleBufferEnvoiHostParDefaut);
  FAdresseServeurDistant = TXMLUtils::ValeurTexte(ANoeud, u"AdresseDistant", {});
  // A port beyond 16 bits is no port: it reads as the missing one.
  const uint32_t port = TXMLUtils::ValeurCardinal(ANoeud, u"PortDistant", 0);
  FPortServeurDistant = port <= UINT16_MAX ? static_cast<uint16_t>(port) : 0;
  FConnexionInterne = TXMLUtils::ValeurBool(ANoeud, u"ConnexionInterne", true);
  FProcessId = TXMLUtils::ValeurCardinal(ANoeud, u"ProcessId", 0);
  FNomUtilisateur = TXMLUtils::ValeurTexte(ANoeud, u"NomUtilisateur", {});
  return lu;
}

// ---- TEnvoiHostServeurMinimal ----

std::vector<uint8_t> TEnvoiHostServeurMinimal::Serialiser(TypeVersionHostServeur AVersion) const {
  if (AVersion != VHS_HostServeur4 && AVersion != VHS_HostServeurDer) return {};
  return EcrireDocumentEnvoiHost(*this);
}

bool TEnvoiHostServeurMinimal::Deserialiser(const std::vector<uint8_t>& AOctets) {
  return LireDocumentEnvoiHost(AOctets, *this, FVersionDeserialisation, VHS_HostServeurDer);
}

void TEnvoiHostServeurMinimal::EcrireDansNoeud(const TNoeudDOM& ANoeud) const {
  AjouterEnumerationEnvoiHost(ANoeud, u"GenreProduit", FGenreProduit);
  AjouterEnumerationEnvoiHost(ANoeud, u"GenreApplication", FGenreApplication);
  AjouterVersionEnvoiHost(ANoeud, FVersion);
  AjouterEnumerationEnvoiHost(ANoeud, u"PaysDistribution", FPaysDeDistribution);
}

bool TEnvoiHostServeurMinimal::LireDepuisNoeud(const TNoeudDOM& ANoeud) {
  bool lu = true;
  if (const TNoeudDOM produit = TXMLUtils::SelectionnerNoeud(ANoeud, u"GenreProduit"))
    FGenreProduit = EnumerationEnvoiHost<TypeProduitQuorlane>(produit);
  else
    lu = false;
  if (!LireVersionEnvoiHost(ANoeud, FVersion)) lu = false;
  return lu;
}

TypeVersionHostServeur TEnvoiHostServeurMinimal::GetVersionDepuisClient(TypeVersionHostClient AVersionClient) {
  switch (AVersionClient) {
    case VHC_HostClientOldSV:
      return VHS_HostServeurOldSV;
    case VHC_HostClientAvant2012:
    case VHC_HostClientAvant2013:
      return VHS_HostServeur2;
    default:
      return VHS_HostServeurDer;
  }
}

}  // namespace ql
