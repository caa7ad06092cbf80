/*
 * Fills a JSON record with members describing an application, its machine and its system, and
 * reads such members back. The machine items each run inside LireElementInfoPoste, so one failed
 * reading costs one member and not the record. Their order matters: the text hashed into the two
 * identifiers grows as they run. The readers all rest on LireMembreInfoProtection, which answers
 * false instead of raising for a null record or an absent member, and the Get variants turn that
 * false into an exception.
 */
#include "security/UtilitaireInfoProtection.h"

#include <string>

#include "framework/application/InformationApplication.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/ValeurJson.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "framework/systeme/InformationsSysteme.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/chiffrement/Md5.h"
#include "platform/services/GestionServicesSysteme.h"
#include "platform/systeme/ParametresProcessus.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

// Lets the readers accept a null record. The writers dereference AInfo directly, so they need a
// real one.
TValeurJson* ObjetInfoProtection(IRefJsonObject* AInfo) {
  return AInfo != nullptr ? AInfo->GetJsonObject() : nullptr;
}

// Assigning through the name replaces a member already there, so writing an item twice keeps the
// last value.
void EcrireMembreInfoProtection(IRefJsonObject* AInfo, const char* ANom, StringView AValeur) {
  (*AInfo->GetJsonObject())[ANom] = StringVersUtf8(AValeur);
}

// A member's text: a string as it is, a number in decimal; false for a
// missing member or another kind of value.
bool LireMembreInfoProtection(IRefJsonObject* AInfo, const char* ANom, String& AValeur) {
  const TValeurJson* objet = ObjetInfoProtection(AInfo);
  // A value that is not an object, such as an array, has no named members to look for.
  if (objet == nullptr || !objet->is_object()) return false;
  const auto membre = objet->find(ANom);
  if (membre == objet->end()) return false;
  if (membre->is_string()) {
    AValeur = Utf8VersString(membre->get_ref<const std::string&>());
    return true;
  }
  // "ProcessID" is written as a JSON number, unlike the other members; this branch lets
  // TryGetProcessId return 1234 as "1234".
  if (membre->is_number()) {
    AValeur = Utf8VersString(membre->dump());
    return true;
  }
  // Booleans, nulls, arrays and objects end here, with AValeur left as the caller passed it.
  return false;
}

// The MD5 of the text's UTF-8 bytes in lower-case hexadecimal.
String EmpreinteMd5InfoProtection(StringView ATexte) {
  // The digest's 16 bytes give 32 digits, the exact length TryGetIDBlackListage demands when it
  // reads the identifier back.
  const platform::TEmpreinteMd5 empreinte = platform::EmpreinteMd5(StringVersUtf8(ATexte));
  return OctetsEnHexa(empreinte.data(), empreinte.size(), false);
}

// Runs one item of the machine part; when it raises, the record gets
// "Exception_<member>_<class>" with the message instead.
template <class F>
void LireElementInfoPoste(IRefJsonObject* AInfo, const char* AMembre, F&& ALecture) {
  try {
    // What the item changed before raising stays: text already appended to the identity still
    // counts in the hashes.
    ALecture();
  } catch (const std::exception& e) {
    // The class name is part of the member's name, so a failed "Poste" leaves no "Poste" member
    // and its readers answer false.
    const String nom = Format(u"Exception_%0:s_%1:s", Latin1VersString(AMembre), NomClasseException(e));
    (*AInfo->GetJsonObject())[StringVersUtf8(nom)] = StringVersUtf8(MessageException(e));
  }
}

// The ordinal of an enumeration value named by a member; ADefaut when the
// member is missing or names no value.
template <class E>
E LireEnumerationInfoProtection(IRefJsonObject* AInfo, const char* ANom, E ADefaut) {
  String nom;
  int64_t ordinal = 0;
  // The lookup goes by name: a member holding the number 3 is tried as the name "3", not as
  // ordinal 3.
  if (!LireMembreInfoProtection(AInfo, ANom, nom) || !TypeInfo<E>()->OrdinalDeNom(nom, ordinal)) return ADefaut;
  return static_cast<E>(ordinal);
}

// Writing the name and not the ordinal keeps a record readable when the enumeration's values are
// renumbered; LireEnumerationInfoProtection does the reverse.
template <class E>
String NomValeurInfoProtection(E AValeur) {
  return TypeInfo<E>()->NomValeur(static_cast<int64_t>(AValeur));
}

// "Poste", " / " and the member's text, when both are present.
bool LirePosteEtMembreInfoProtection(IRefJsonObject* AInfo, const char* AMembre, String& AValeur) {
  String poste, autre;
  // Both members are read into locals first, so AValeur changes only on success: "PC1" and "2"
  // give "PC1 / 2".
  if (!LireMembreInfoProtection(AInfo, "Poste", poste) || !LireMembreInfoProtection(AInfo, AMembre, autre)) return false;
  AValeur = poste + u" / " + autre;
  return true;
}

}  // namespace

// With a null AInfoApp the record still gets its machine and system members.
IPtr<IRefJsonObject> TUtilitaireInfoProtection::ConstruireInfoStd(IInformationApplication* AInfoApp) {
  IPtr<IRefJsonObject> info = CreerRefJsonObject(nullptr, true);
  EcrireInfoApp(AInfoApp, info.Get());
  EcrireInfoBlacklistage(info.Get());
  EcrireInfoOS(info.Get());
  return info;
}

void TUtilitaireInfoProtection::EcrireInfoApp(IInformationApplication* AInfoApp, IRefJsonObject* AInfo) {
  if (AInfoApp == nullptr) return;
  EcrireMembreInfoProtection(AInfo, "IDProduit", AInfoApp->IdProduit());
  EcrireMembreInfoProtection(AInfo, "Produit", NomValeurInfoProtection(AInfoApp->Produit()));
  EcrireMembreInfoProtection(AInfo, "Module", NomValeurInfoProtection(AInfoApp->GenreApplication()));
  // Joined with dots, the form LireInfoApp hands to TryDepuisChaine.
  EcrireMembreInfoProtection(AInfo, "Version", AInfoApp->GetVersion().EnChaine(u"."));
  EcrireMembreInfoProtection(AInfo, "Plateforme", NomValeurInfoProtection(AInfoApp->Plateforme()));
  EcrireMembreInfoProtection(AInfo, "Pays", NomValeurInfoProtection(AInfoApp->Pays()));
}

// Each source is a function and not a value, so nothing is read here: the reading, and anything it
// raises, happens inside LireElementInfoPoste.
TSourcesInfoPoste TUtilitaireInfoProtection::SourcesSysteme() {
  TSourcesInfoPoste sources;
  sources.NomPoste = [] { return GetNomDNSPoste(); };
  sources.IdSession = [] { return GetIdSessionProcessus(); };
  sources.Utilisateur = [] { return NomUtilisateur(); };
  sources.Executable = [] { return Utf8VersString(platform::CheminExecutable()); };
  sources.LigneDeCommande = [] { return Utf8VersString(platform::LigneDeCommandeDesMots(platform::ParametresProcessus())); };
  sources.ProcessId = [] { return platform::IdentifiantProcessusCourant(); };
  // This system makes no sequential UUIDs (whose node is a network card's
  // address elsewhere): the record goes without "PremiereAdresseMac".
  sources.NoeudUuidSequentiel = [] { return std::optional<std::array<uint8_t, 6>>(); };
  sources.AdressesIPLocales = [] { return GetAdressesIpPosteEnChaine(); };
  return sources;
}

void TUtilitaireInfoProtection::EcrireInfoBlacklistage(IRefJsonObject* AInfo) {
  EcrireInfoBlacklistage(AInfo, SourcesSysteme());
}

void TUtilitaireInfoProtection::EcrireInfoBlacklistage(IRefJsonObject* AInfo, const TSourcesInfoPoste& ASources) {
  // A accumulates the identity the blacklisting keys on; B is the same
  // without the network part.
  String identite;
  // Must stay the first item to touch the identity, because it assigns the text where the later
  // ones append to it.
  LireElementInfoPoste(AInfo, "Poste", [&] {
    const String nom = ASources.NomPoste();
    // Set even for an empty name, which leaves "|": the identifiers are then still written, though
    // "Poste" is not.
    identite = u"|" + nom;
    if (!nom.empty()) EcrireMembreInfoProtection(AInfo, "Poste", nom);
  });
  LireElementInfoPoste(AInfo, "IdSessionWindows", [&] {
    EcrireMembreInfoProtection(AInfo, "IdSessionWindows", Utf8VersString(std::to_string(ASources.IdSession())));
  });
  LireElementInfoPoste(AInfo, "UtilisateurWindows", [&] {
    const String compte = ASources.Utilisateur();
    // With workstation "PC1" and account "anna" the identity is now "|PC1|anna".
    identite += u"|" + compte;
    if (!compte.empty()) EcrireMembreInfoProtection(AInfo, "UtilisateurWindows", compte);
  });
  // Reading the program's own path and parameters fails on no usual
  // system; the record is never lost for them either.
  LireElementInfoPoste(AInfo, "Executable",
                       [&] { EcrireMembreInfoProtection(AInfo, "Executable", ASources.Executable()); });
  LireElementInfoPoste(AInfo, "LigneDeCommande",
                       [&] { EcrireMembreInfoProtection(AInfo, "LigneDeCommande", ASources.LigneDeCommande()); });
  // Stored as a number, without the conversion to text the session identifier gets.
  LireElementInfoPoste(AInfo, "ProcessID", [&] { (*AInfo->GetJsonObject())["ProcessID"] = ASources.ProcessId(); });
  // This copy has to be taken after the account and before the network node; moving it would
  // change what "IDAffaibli" covers.
  const String identiteSansReseau = identite;
  LireElementInfoPoste(AInfo, "PremiereAdresseMac", [&] {
    // SourcesSysteme supplies no node, so with it both identifiers hash the same text and come out
    // equal.
    if (const std::optional<std::array<uint8_t, 6>> noeud = ASources.NoeudUuidSequentiel()) {
      const String mac = AdresseMacEnChaine(*noeud);
      identite += u"|" + mac;
      EcrireMembreInfoProtection(AInfo, "PremiereAdresseMac", mac);
    }
  });
  // Recorded but kept out of the identity, so a workstation that changes its IP address keeps its
  // identifiers.
  LireElementInfoPoste(AInfo, "AdressesIPLocales", [&] {
    EcrireMembreInfoProtection(AInfo, "AdressesIPLocales", ASources.AdressesIPLocales());
  });
  // The identity is empty only when neither the workstation, the account nor the node could be
  // added; no identifier is then written, instead of one hash shared by all such machines.
  if (!identite.empty()) EcrireMembreInfoProtection(AInfo, "IDBlacklistage", EmpreinteMd5InfoProtection(identite));
  if (!identiteSansReseau.empty())
    EcrireMembreInfoProtection(AInfo, "IDAffaibli", EmpreinteMd5InfoProtection(identiteSansReseau));
}

// Runs outside LireElementInfoPoste: an exception from DescriptionOS reaches the caller.
void TUtilitaireInfoProtection::EcrireInfoOS(IRefJsonObject* AInfo) {
  EcrireMembreInfoProtection(AInfo, "InformationsOS", DescriptionOS());
}

IPtr<IInformationApplication> TUtilitaireInfoProtection::LireInfoApp(IRefJsonObject* AInfo, uint32_t& AOptions) {
  // Cleared before anything is read, since the options below are only ever added.
  AOptions = 0;
  String idProduit;
  // The result is ignored on purpose: on false the identifier simply stays empty.
  LireMembreInfoProtection(AInfo, "IDProduit", idProduit);
  String texteVersion;
  TypeVersion version;
  // A text that does not parse gives the empty version, whatever the failed attempt left in the
  // variable.
  if (LireMembreInfoProtection(AInfo, "Version", texteVersion) && !TypeVersion::TryDepuisChaine(texteVersion, version))
    version = TypeVersion();
  String ligneDeCommande;
  if (LireMembreInfoProtection(AInfo, "LigneDeCommande", ligneDeCommande)) {
    // A case-sensitive search anywhere in the text, not a match of whole words. The two options
    // combine: a line with both "-SAV" and "/maj" gives 2 | 1 = 3.
    if (ligneDeCommande.find(u"-SAV") != String::npos) AOptions |= kOptionInfoAppSAV;
    if (ligneDeCommande.find(u"/maj") != String::npos) AOptions |= kOptionInfoAppMiseAJour;
  }
  return Creer<TInformationApplication>(
      idProduit, LireEnumerationInfoProtection(AInfo, "Produit", static_cast<TypeProduitQuorlane>(0)),
      LireEnumerationInfoProtection(AInfo, "Module", KAP_Indefini), version,
      LireEnumerationInfoProtection(AInfo, "Plateforme", static_cast<TypePlateforme>(0)),
      LireEnumerationInfoProtection(AInfo, "Pays", static_cast<TypePaysDistribution>(0)), seAucune);
}

bool TUtilitaireInfoProtection::TryGetInformationsOS(IRefJsonObject* AInfo, String& AValeur) {
  return LireMembreInfoProtection(AInfo, "InformationsOS", AValeur);
}

bool TUtilitaireInfoProtection::TryGetNomPoste(IRefJsonObject* AInfo, String& AValeur) {
  return LireMembreInfoProtection(AInfo, "Poste", AValeur);
}

bool TUtilitaireInfoProtection::TryGetNomUtilisateurWindows(IRefJsonObject* AInfo, String& AValeur) {
  return LireMembreInfoProtection(AInfo, "UtilisateurWindows", AValeur);
}

bool TUtilitaireInfoProtection::TryGetIdSessionWindows(IRefJsonObject* AInfo, String& AValeur) {
  return LireMembreInfoProtection(AInfo, "IdSessionWindows", AValeur);
}

bool TUtilitaireInfoProtection::TryGetProcessId(IRefJsonObject* AInfo, String& AValeur) {
  return LireMembreInfoProtection(AInfo, "ProcessID", AValeur);
}

bool TUtilitaireInfoProtection::TryGetId(IRefJsonObject* AInfo, String& AValeur) {
  return LireMembreInfoProtection(AInfo, "id", AValeur);
}

bool TUtilitaireInfoProtection::TryGetIDBlackListage(IRefJsonObject* AInfo, TGUID& AId) {
  String texte;
  if (!LireMembreInfoProtection(AInfo, "IDBlacklistage", texte) || texte.size() != 32) return false;
  // Decoding into a local buffer keeps AId unchanged when a character is not a hexadecimal digit.
  std::array<uint8_t, 16> octets{};
  if (!TryHexaEnOctets(texte, octets.data(), octets.size())) return false;
  AId = TGUID::DepuisOctets(octets);
  return true;
}

bool TUtilitaireInfoProtection::TryGetNomPosteEtUtilisateurWindows(IRefJsonObject* AInfo, String& AValeur) {
  return LirePosteEtMembreInfoProtection(AInfo, "UtilisateurWindows", AValeur);
}

bool TUtilitaireInfoProtection::TryGetNomPosteEtIdSessionWindows(IRefJsonObject* AInfo, String& AValeur) {
  return LirePosteEtMembreInfoProtection(AInfo, "IdSessionWindows", AValeur);
}

// True does not promise an address: callers must expect an empty text, both for other kinds of
// channel and for a remote address in an unexpected form.
bool TUtilitaireInfoProtection::TryGetAdresseIp(IRefJsonObject* AInfo, String& AAdresse) {
  String type;
  if (!LireMembreInfoProtection(AInfo, "type", type)) return false;
  if (type != u"tcp") {
    AAdresse.clear();
    return true;
  }
  String distante;
  if (!LireMembreInfoProtection(AInfo, "remoteaddress", distante)) return false;
  size_t fin = String::npos;
  if (!distante.empty() && distante.front() == u'[') {
    // The brackets belong to the address; without a closing one, nothing.
    fin = distante.find(u']');
    // For "[::1]:8080" the bracket is at 4, so 5 characters are kept: "[::1]". Searching for ":"
    // first would cut inside the address.
    fin = fin == String::npos ? 0 : fin + 1;
  } else {
    fin = distante.find(u':');
    if (fin == String::npos) fin = 0;  // no port: no address either
  }
  AAdresse = distante.substr(0, fin);
  return true;
}

namespace {

// Shared by the Get methods, so that each failure raises the same message, whichever member was
// missing.
[[noreturn]] void LeverInfosProtectionIncompletes() {
  throw Exception(ChargerChaineRessource(UtilitaireInfoProtection_RS_InfosProtectionIncompletes));
}

}  // namespace

String TUtilitaireInfoProtection::GetNomPosteEtIdSessionWindows(IRefJsonObject* AInfo) {
  String valeur;
  if (!TryGetNomPosteEtIdSessionWindows(AInfo, valeur)) LeverInfosProtectionIncompletes();
  return valeur;
}

// Raises only where TryGetAdresseIp answers false; a channel that is not TCP returns an empty text
// without raising.
String TUtilitaireInfoProtection::GetAdresseIp(IRefJsonObject* AInfo) {
  String valeur;
  if (!TryGetAdresseIp(AInfo, valeur)) LeverInfosProtectionIncompletes();
  return valeur;
}

String TUtilitaireInfoProtection::GetId(IRefJsonObject* AInfo) {
  String valeur;
  if (!TryGetId(AInfo, valeur)) LeverInfosProtectionIncompletes();
  return valeur;
}

}  // namespace ql
