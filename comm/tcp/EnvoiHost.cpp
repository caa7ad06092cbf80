#include "comm/tcp/EnvoiHost.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "platform/xml/XmlDocument.h"

namespace ql {

namespace {

// A record's XML is small; a larger text is no host record.
constexpr size_t kTailleMaxXmlEnvoiHost = 102400;
// A record is a root with a score of fields: a text with more markup than
// this is no host record. Counted before parsing, it bounds the tree (and so
// its depth and the memory it takes) whatever the bytes hold.
constexpr size_t kBalisesMaxXmlEnvoiHost = 256;

bool BalisesEnvoiHostBornees(const std::vector<uint8_t>& AOctets) {
  return static_cast<size_t>(std::count(AOctets.begin(), AOctets.end(), uint8_t{'<'})) <= kBalisesMaxXmlEnvoiHost;
}

void AjouterChampEnvoiHost(platform::TDocumentXml& ADocument, platform::TNoeudXml& ARacine, std::string_view ANom,
                           std::string_view AValeur) {
  platform::TNoeudXml noeud = ARacine.AjouterEnfant(ADocument.CreerElement(ANom));
  noeud.SetTexte(AValeur);
}

void AjouterEntierEnvoiHost(platform::TDocumentXml& ADocument, platform::TNoeudXml& ARacine, std::string_view ANom,
                            int64_t AValeur) {
  AjouterChampEnvoiHost(ADocument, ARacine, ANom, std::to_string(AValeur));
}

std::string TexteChampEnvoiHost(const platform::TNoeudXml& ARacine, std::string_view ANom) {
  const platform::TNoeudXml noeud = ARacine.PremierElement(ANom);
  return noeud ? noeud.Texte() : std::string();
}

int64_t EntierChampEnvoiHost(const platform::TNoeudXml& ARacine, std::string_view ANom) {
  const std::string texte = TexteChampEnvoiHost(ARacine, ANom);
  int64_t valeur = 0;
  std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
  return valeur;
}

}  // namespace

std::vector<uint8_t> TEnvoiHost::Serialiser(int32_t AVersion) const {
  platform::TDocumentXml document;
  platform::TNoeudXml racine = document.CreerElement("Root");
  document.SetElementRacine(racine);
  racine = document.ElementRacine();
  racine.SetAttribut("Version", std::to_string(AVersion));
  AjouterEntierEnvoiHost(document, racine, "GenreProduit", FGenreProduit);
  AjouterEntierEnvoiHost(document, racine, "GenreApplication", FGenreApplication);
  AjouterChampEnvoiHost(document, racine, "Version", StringVersUtf8(FVersion));
  AjouterChampEnvoiHost(document, racine, "StrVersion", StringVersUtf8(FStrVersion));
  AjouterEntierEnvoiHost(document, racine, "PaysDeDistribution", FPaysDeDistribution);
  AjouterChampEnvoiHost(document, racine, "VersionWindows", StringVersUtf8(FVersionWindows));
  AjouterChampEnvoiHost(document, racine, "NomUtilisateur", StringVersUtf8(FNomUtilisateur));
  AjouterChampEnvoiHost(document, racine, "Host", StringVersUtf8(FHost));
  AjouterChampEnvoiHost(document, racine, "AdresseServeurDistant", StringVersUtf8(FAdresseServeurDistant));
  AjouterEntierEnvoiHost(document, racine, "PortServeurDistant", FPortServeurDistant);
  AjouterEntierEnvoiHost(document, racine, "TailleBufferReception", FTailleBufferReception);
  AjouterEntierEnvoiHost(document, racine, "TailleBufferEmission", FTailleBufferEmission);
  AjouterEntierEnvoiHost(document, racine, "ConnexionInterne", FConnexionInterne ? 1 : 0);
  AjouterEntierEnvoiHost(document, racine, "ProcessId", FProcessId);
  AjouterEntierEnvoiHost(document, racine, "ViaRelais", FViaRelais ? 1 : 0);
  AjouterEntierEnvoiHost(document, racine, "Options", FOptions);
  AjouterChampEnvoiHost(document, racine, "IdPoste", StringVersUtf8(FIdPoste));
  const std::string texte = document.EnTexte(false);
  return std::vector<uint8_t>(texte.begin(), texte.end());
}

bool TEnvoiHost::Deserialiser(const std::vector<uint8_t>& AOctets) {
  if (AOctets.size() > kTailleMaxXmlEnvoiHost || !BalisesEnvoiHostBornees(AOctets)) return false;
  platform::TDocumentXml document;
  if (!document.ChargerOctets(AOctets.data(), AOctets.size())) return false;
  const platform::TNoeudXml racine = document.ElementRacine();
  if (!racine || racine.Nom() != "Root") return false;
  int32_t version = 0;
  const std::string texteVersion = racine.Attribut("Version");
  const auto [fin, erreur] = std::from_chars(texteVersion.data(), texteVersion.data() + texteVersion.size(), version);
  if (erreur != std::errc() || fin != texteVersion.data() + texteVersion.size() || version < 1) return false;
  FVersionDeserialisation = version;
  FGenreProduit = static_cast<TypeProduitQuorlane>(EntierChampEnvoiHost(racine, "GenreProduit"));
  FGenreApplication = static_cast<TypeGenreApplicationQuorlane>(EntierChampEnvoiHost(racine, "GenreApplication"));
  FVersion = Utf8VersString(TexteChampEnvoiHost(racine, "Version"));
  FStrVersion = Utf8VersString(TexteChampEnvoiHost(racine, "StrVersion"));
  FPaysDeDistribution = static_cast<int32_t>(EntierChampEnvoiHost(racine, "PaysDeDistribution"));
  FVersionWindows = Utf8VersString(TexteChampEnvoiHost(racine, "VersionWindows"));
  FNomUtilisateur = Utf8VersString(TexteChampEnvoiHost(racine, "NomUtilisateur"));
  FHost = Utf8VersString(TexteChampEnvoiHost(racine, "Host"));
  FAdresseServeurDistant = Utf8VersString(TexteChampEnvoiHost(racine, "AdresseServeurDistant"));
  FPortServeurDistant = static_cast<int32_t>(EntierChampEnvoiHost(racine, "PortServeurDistant"));
  FTailleBufferReception = static_cast<int32_t>(EntierChampEnvoiHost(racine, "TailleBufferReception"));
  FTailleBufferEmission = static_cast<int32_t>(EntierChampEnvoiHost(racine, "TailleBufferEmission"));
  FConnexionInterne = EntierChampEnvoiHost(racine, "ConnexionInterne") != 0;
  FProcessId = static_cast<uint32_t>(EntierChampEnvoiHost(racine, "ProcessId"));
  FViaRelais = EntierChampEnvoiHost(racine, "ViaRelais") != 0;
  FOptions = static_cast<int32_t>(EntierChampEnvoiHost(racine, "Options"));
  FIdPoste = Utf8VersString(TexteChampEnvoiHost(racine, "IdPoste"));
  return true;
}

int32_t TEnvoiHostServeurMinimal::GetVersionDepuisClient(int32_t AVersionClient) {
  return std::clamp(AVersionClient, 1, VHS_HostServeurMinimal);
}

}  // namespace ql
