/*
 * Keeps the HTTP server's URL reservations and certificate bindings in one JSON document, and
 * checks what goes in and what comes out with the same rules. A change first validates its
 * arguments, then goes through ModifierConfigurationHttp, which decodes the document under the
 * lock, runs a small action on the decoded lists and encodes them again if the action answers 0. A
 * lookup or an enumeration decodes the document afresh through LireConfigurationHttp and keeps
 * nothing in memory between calls. Inside, a damaged document or a failed system call raises
 * ErreurPlateforme; CodeConfigurationHttp turns that into the code the public methods return.
 */
#include "platform/reseau/ConfigurationServeurHttp.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <memory>

#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/DocumentJson.h"
#include "platform/fichiers/DocumentVerrouille.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/fichiers/VerrouFichier.h"
#include "platform/reseau/Sddl.h"

namespace ql::platform {

namespace {

// Written in the "Format" field by the encoder and handed to LireDocumentJson by the decoder, so
// both sides must change together.
constexpr int kFormatConfigurationHttp = 1;
// Document, lists, entry, field: anything deeper is refused before it is built.
constexpr int kProfondeurMaxConfigurationHttp = 4;
// In bytes, measured before a missing final "/" is added.
constexpr std::size_t kLongueurMaxPrefixeHttp = 2048;
// Also bounds the store name of a binding, in EstLiaisonValide.
constexpr std::size_t kLongueurMaxHoteHttp = 255;
// Counted in bytes: the document holds two hexadecimal digits for each, so up to 128 characters.
constexpr std::size_t kTailleMaxEmpreinteHttp = 64;

// The document once decoded. Entries keep the order of the file and additions go at the end, which
// is what gives the enumerations their indexes.
struct TContenuConfigurationHttp {
  std::vector<TReservationUrlHttp> Reservations;
  std::vector<TLiaisonCertificatHttp> LiaisonsIp;
  std::vector<TLiaisonCertificatHttp> LiaisonsSni;
};

// The operation name carried by the errors raised here.
constexpr char kOperationConfigurationHttp[] = "HttpServiceConfiguration";

// The one way the decoder reports a malformed entry. Raised before any new text is produced, so a
// damaged document ends a change instead of being replaced by it.
[[noreturn]] void LeverConfigurationEndommagee() { throw ErreurPlateforme(kOperationConfigurationHttp, ERROR_BADDB); }

// Folds A to Z alone and leaves other bytes as they are, whatever the locale. The length does not
// change, so a position found in the result is valid in the original text too.
std::string MinusculesAscii(std::string ATexte) {
  for (char& c : ATexte) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ATexte;
}

// Tested by explicit ranges rather than isalnum, which depends on the locale and is undefined for
// negative char values.
bool EstCaractereNomHote(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

// Checks the characters and the length, not the structure of the labels: "a..b" passes. The
// wildcards "+" and "*" do not, so a prefix accepts them separately.
bool EstNomHoteValide(std::string_view ANom) {
  return !ANom.empty() && ANom.size() <= kLongueurMaxHoteHttp && std::all_of(ANom.begin(), ANom.end(), EstCaractereNomHote);
}

// The prefix with its final "/", or nothing when it is malformed.
std::optional<std::string> NormaliserPrefixeHttp(const std::string& APrefixe) {
  // Bounds the text before it is copied and scanned.
  if (APrefixe.size() > kLongueurMaxPrefixeHttp) return std::nullopt;
  // Serves to recognise the scheme alone; the prefix is cut and returned in the caller's own case.
  const std::string minuscules = MinusculesAscii(APrefixe);
  std::size_t position;
  if (minuscules.starts_with("http://"))
    position = 7;
  else if (minuscules.starts_with("https://"))
    position = 8;
  else
    return std::nullopt;
  const std::string_view reste = std::string_view(APrefixe).substr(position);
  std::size_t finHote;
  // An IPv6 host holds colons itself, so its end is the bracket and not the first ":". In
  // "[::1]:8080/" the bracket is at 4, the address is the 3 characters from 1, and finHote becomes
  // 5, the place of the port's colon.
  if (reste.starts_with("[")) {
    finHote = reste.find(']');
    if (finHote == std::string_view::npos) return std::nullopt;
    const std::optional<std::vector<uint8_t>> octets = OctetsAdresseIp(std::string(reste.substr(1, finHote - 1)));
    // 16 bytes means IPv6; an IPv4 address between brackets gives another size and is refused.
    if (!octets || octets->size() != 16) return std::nullopt;
    ++finHote;
  } else {
    finHote = reste.find(':');
    if (finHote == std::string_view::npos) return std::nullopt;
    const std::string_view hote = reste.substr(0, finHote);
    if (hote != "+" && hote != "*" && !EstNomHoteValide(hote)) return std::nullopt;
  }
  // Matters after a bracketed host, which may be followed by nothing or by something other than a
  // colon. The other branch stopped on the colon already.
  if (finHote >= reste.size() || reste[finHote] != ':') return std::nullopt;
  std::string_view apresHote = reste.substr(finHote + 1);
  // Without a "/" the find gives npos, and the minimum makes the port run to the end of the text.
  const std::size_t finPort = std::min(apresHote.find('/'), apresHote.size());
  uint32_t port = 0;
  const auto [fin, erreur] = std::from_chars(apresHote.data(), apresHote.data() + finPort, port);
  // The number must fill the whole space up to the "/": "80x" stops from_chars after two
  // characters and is refused, and so is an empty port. The limit of five characters also refuses
  // zeros in front, as in "000080".
  if (erreur != std::errc() || fin != apresHote.data() + finPort || finPort > 5 || port == 0 || port > 65535)
    return std::nullopt;
  // Spaces, control characters, a query or a fragment have no place in a prefix. The cast keeps
  // bytes from 0x80 up from looking negative, so they pass here; those that are not UTF-8 make the
  // encoding fail later.
  for (char c : apresHote.substr(finPort)) {
    if (static_cast<unsigned char>(c) <= ' ' || c == '?' || c == '#' || c == 0x7F) return std::nullopt;
  }
  std::string prefixe = APrefixe;
  if (prefixe.back() != '/') prefixe += '/';
  return prefixe;
}

// What identifies a reservation whatever its scheme: host, port and path
// without regard to case.
std::string ClefSansSchemaHttp(const std::string& APrefixeNormalise) {
  return MinusculesAscii(APrefixeNormalise.substr(APrefixeNormalise.find("://") + 3));
}

// Text that cannot be decoded within ATailleMax counts as a damaged document. A shorter result is
// accepted, so a field of fixed size must check it after.
std::vector<uint8_t> HexaEnOctetsConfigurationHttp(const std::string& AHexa, std::size_t ATailleMax) {
  std::optional<std::vector<uint8_t>> octets = HexaEnOctetsDocument(AHexa, ATailleMax);
  if (!octets) LeverConfigurationEndommagee();
  return std::move(*octets);
}

const nlohmann::json& ChampConfigurationHttp(const nlohmann::json& AObjet, const char* ANom) {
  return ChampDocumentJson(AObjet, ANom, kOperationConfigurationHttp);
}

const std::string& TexteConfigurationHttp(const nlohmann::json& AObjet, const char* ANom) {
  return TexteDocumentJson(AObjet, ANom, kOperationConfigurationHttp);
}

const nlohmann::json& ListeConfigurationHttp(const nlohmann::json& ADocument, const char* ANom) {
  const nlohmann::json& liste = ChampConfigurationHttp(ADocument, ANom);
  // The count is checked before the entries are decoded one by one.
  if (!liste.is_array() || liste.size() > kEntreesMaxConfigurationHttp) LeverConfigurationEndommagee();
  return liste;
}

// The rule shared by additions and by the decoder, so that what is stored can be read back.
// AAvecHote must agree with the presence of a host: an IP binding that carries one is refused just
// as a host-name binding without one.
bool EstLiaisonValide(const TLiaisonCertificatHttp& ALiaison, bool AAvecHote) {
  const uint16_t famille = FamilleAdresse(ALiaison.Adresse);
  return (famille == kFamilleIPv4 || famille == kFamilleIPv6) && PortAdresse(ALiaison.Adresse) != 0 &&
         !ALiaison.Empreinte.empty() && ALiaison.Empreinte.size() <= kTailleMaxEmpreinteHttp &&
         ALiaison.NomMagasin.size() <= kLongueurMaxHoteHttp && AAvecHote == !ALiaison.Hote.empty() &&
         (!AAvecHote || EstNomHoteValide(ALiaison.Hote));
}

TLiaisonCertificatHttp DecoderLiaisonHttp(const nlohmann::json& AEntree, bool AAvecHote) {
  if (!AEntree.is_object()) LeverConfigurationEndommagee();
  TLiaisonCertificatHttp liaison;
  const std::optional<std::vector<uint8_t>> octets = OctetsAdresseIp(TexteConfigurationHttp(AEntree, "Adresse"));
  const nlohmann::json& port = ChampConfigurationHttp(AEntree, "Port");
  // The range is tested on 64 bits before the narrowing below: 65616 would otherwise turn into
  // port 80. Port 0 gets through here and is refused by EstLiaisonValide.
  if (!octets || !port.is_number_unsigned() || port.get<uint64_t>() > 65535) LeverConfigurationEndommagee();
  liaison.Adresse = AdresseDepuisOctets(*octets, port.get<uint16_t>());
  if (AAvecHote) liaison.Hote = TexteConfigurationHttp(AEntree, "Hote");
  liaison.Empreinte = HexaEnOctetsConfigurationHttp(TexteConfigurationHttp(AEntree, "Empreinte"), kTailleMaxEmpreinteHttp);
  const std::vector<uint8_t> appId = HexaEnOctetsConfigurationHttp(TexteConfigurationHttp(AEntree, "AppId"), 16);
  // The size given above is a maximum; the identifier must have exactly 16 bytes, neither
  // overrunning the array nor leaving its end at zero.
  if (appId.size() != 16) LeverConfigurationEndommagee();
  std::copy(appId.begin(), appId.end(), liaison.AppId.begin());
  liaison.NomMagasin = TexteConfigurationHttp(AEntree, "Magasin");
  // Catches what the field checks let through: port 0, an empty thumbprint, a bad host or too long
  // a store name.
  if (!EstLiaisonValide(liaison, AAvecHote)) LeverConfigurationEndommagee();
  return liaison;
}

// The inverse of DecoderLiaisonHttp: a field added here must be read there.
nlohmann::json EncoderLiaisonHttp(const TLiaisonCertificatHttp& ALiaison, bool AAvecHote) {
  // The port has its own field, and the decoder reads "Adresse" as an address alone; the text is
  // therefore made from a copy whose port is 0.
  TAdresseSocket sansPort = ALiaison.Adresse;
  DefinirPortAdresse(sansPort, 0);
  nlohmann::json entree = {
      {"Adresse", AdresseEnTexte(sansPort)},
      {"Port", PortAdresse(ALiaison.Adresse)},
      {"Empreinte", OctetsEnHexaDocument(ALiaison.Empreinte.data(), ALiaison.Empreinte.size())},
      {"AppId", OctetsEnHexaDocument(ALiaison.AppId.data(), ALiaison.AppId.size())},
      {"Magasin", ALiaison.NomMagasin}};
  if (AAvecHote) entree["Hote"] = ALiaison.Hote;
  return entree;
}

// Takes all or nothing: one bad entry raises an error and no partial configuration comes out.
TContenuConfigurationHttp DecoderConfigurationHttp(const std::string& ATexte) {
  const nlohmann::json document = LireDocumentJson(ATexte, kProfondeurMaxConfigurationHttp, kFormatConfigurationHttp,
                                                   kOperationConfigurationHttp);
  TContenuConfigurationHttp contenu;
  for (const nlohmann::json& entree : ListeConfigurationHttp(document, "Reservations")) {
    if (!entree.is_object()) LeverConfigurationEndommagee();
    TReservationUrlHttp reservation{TexteConfigurationHttp(entree, "Prefixe"), TexteConfigurationHttp(entree, "Sddl")};
    if (NormaliserPrefixeHttp(reservation.Prefixe) != reservation.Prefixe) LeverConfigurationEndommagee();
    contenu.Reservations.push_back(std::move(reservation));
  }
  for (const nlohmann::json& entree : ListeConfigurationHttp(document, "LiaisonsIp"))
    contenu.LiaisonsIp.push_back(DecoderLiaisonHttp(entree, false));
  for (const nlohmann::json& entree : ListeConfigurationHttp(document, "LiaisonsSni"))
    contenu.LiaisonsSni.push_back(DecoderLiaisonHttp(entree, true));
  return contenu;
}

std::string EncoderConfigurationHttp(const TContenuConfigurationHttp& AContenu) {
  // Built as an explicit array, so that an empty list is written as [] and not as null, which
  // ListeConfigurationHttp would refuse.
  nlohmann::json reservations = nlohmann::json::array();
  for (const TReservationUrlHttp& r : AContenu.Reservations)
    reservations.push_back({{"Prefixe", r.Prefixe}, {"Sddl", r.Sddl}});
  nlohmann::json liaisonsIp = nlohmann::json::array();
  for (const TLiaisonCertificatHttp& l : AContenu.LiaisonsIp) liaisonsIp.push_back(EncoderLiaisonHttp(l, false));
  nlohmann::json liaisonsSni = nlohmann::json::array();
  for (const TLiaisonCertificatHttp& l : AContenu.LiaisonsSni) liaisonsSni.push_back(EncoderLiaisonHttp(l, true));
  const nlohmann::json document = {{"Format", kFormatConfigurationHttp},
                                   {"Reservations", std::move(reservations)},
                                   {"LiaisonsIp", std::move(liaisonsIp)},
                                   {"LiaisonsSni", std::move(liaisonsSni)}};
  try {
    // Indented by one space per level. The strings are checked for UTF-8 here, while the text is
    // made, not when they were put in the document.
    return document.dump(1);
  } catch (const nlohmann::json::exception&) {
    // A text that is not UTF-8.
    throw ErreurPlateforme(kOperationConfigurationHttp, ERROR_INVALID_PARAMETER);
  }
}

// The configuration; an empty one when its file does not exist yet.
TContenuConfigurationHttp LireConfigurationHttp(const std::string& AChemin) {
  const std::optional<std::string> texte =
      LireDocumentBorne(AChemin, kTailleMaxConfigurationHttp, kOperationConfigurationHttp);
  return texte ? DecoderConfigurationHttp(*texte) : TContenuConfigurationHttp();
}

// Runs AAction and answers its code, or the code of what it raised.
template <typename F>
int32_t CodeConfigurationHttp(F&& AAction) {
  // Lets the public methods answer by codes although the helpers raise. Exceptions of other types
  // pass through to the caller.
  try {
    return AAction();
  } catch (const ErreurPlateforme& e) {
    return e.Code();
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

// Runs AModification on the configuration under its lock; replaces the
// document with the result when it answers 0.
// Runs AModification on the configuration under its lock; replaces the
// document with the result when it answers 0.
template <typename F>
int32_t ModifierConfigurationHttp(const std::string& ADossier, const std::string& AChemin, F&& AModification) {
  return CodeConfigurationHttp([&]() -> int32_t {
    // Carries the action's refusal out of the callback, whose own result can say just whether
    // there is a new text.
    int32_t code = ERROR_SUCCESS;
    ModifierDocumentVerrouille(ADossier, AChemin, kTailleMaxConfigurationHttp, kOperationConfigurationHttp,
                               [&](const std::optional<std::string>& ATexte) -> std::optional<std::string> {
                                 // A damaged document raises ERROR_BADDB at this point, before the
                                 // action runs. A missing one starts as an empty configuration, so
                                 // the first addition creates it.
                                 TContenuConfigurationHttp contenu =
                                     ATexte ? DecoderConfigurationHttp(*ATexte) : TContenuConfigurationHttp();
                                 code = AModification(contenu);
                                 // Answering no text means that nothing is to be written: a
                                 // duplicate or an absent entry leaves the document as it was.
                                 if (code != ERROR_SUCCESS) return std::nullopt;
                                 return EncoderConfigurationHttp(contenu);
                               });
    return code;
  });
}

// Leaves AEntree untouched past the end. Indexes start at 0, so a list of 3 entries answers
// ERROR_NO_MORE_ITEMS from index 3.
template <typename T>
int32_t EntreeParIndexHttp(const std::vector<T>& AEntrees, std::size_t AIndex, T& AEntree) {
  if (AIndex >= AEntrees.size()) return ERROR_NO_MORE_ITEMS;
  AEntree = AEntrees[AIndex];
  return ERROR_SUCCESS;
}

// The address itself is left out of the comparison: the same host on port 443 is one binding,
// whether it was given with an IPv4 or an IPv6 address.
bool MemeLiaisonSni(const TLiaisonCertificatHttp& ALiaison, const std::string& AHote, uint16_t APort) {
  return MinusculesAscii(ALiaison.Hote) == MinusculesAscii(AHote) && PortAdresse(ALiaison.Adresse) == APort;
}

}  // namespace

// FChemin is built from FDossier and not from the parameter, which has been moved from by then.
// This relies on FDossier being declared before FChemin.
TConfigurationServeurHttp::TConfigurationServeurHttp(std::string ADossier)
    : FDossier(std::move(ADossier)), FChemin(FDossier + "/" + kNomFichierConfigurationHttp) {}

int32_t TConfigurationServeurHttp::VerifierAccesEcriture() const {
  // Tries the real steps of a change, short of writing the document: it may therefore create the
  // folder and the lock file although the method is const. A failure in either comes back as its
  // code.
  return CodeConfigurationHttp([&]() -> int32_t {
    CreerDossierEtParents(FDossier);
    TVerrouFichier verrou(FChemin + ".verrou");
    // Replacing the document writes a new file in the folder.
    if (::access(FDossier.c_str(), W_OK | X_OK) != 0) return CodeDerniereErreur();
    return ERROR_SUCCESS;
  });
}

int32_t TConfigurationServeurHttp::AjouterReservation(const TReservationUrlHttp& AReservation) {
  const std::optional<std::string> prefixe = NormaliserPrefixeHttp(AReservation.Prefixe);
  if (!prefixe) return ERROR_INVALID_PARAMETER;
  try {
    // Read just to prove that the descriptor can be parsed; the result is dropped and the caller's
    // text is what gets stored. Done before the lock is taken.
    LireSddl(AReservation.Sddl);
  } catch (const ErreurPlateforme& e) {
    return e.Code();
  }
  const std::string clef = ClefSansSchemaHttp(*prefixe);
  return ModifierConfigurationHttp(FDossier, FChemin, [&](TContenuConfigurationHttp& AContenu) -> int32_t {
    for (const TReservationUrlHttp& r : AContenu.Reservations) {
      if (ClefSansSchemaHttp(r.Prefixe) == clef) return ERROR_ALREADY_EXISTS;
    }
    // One entry more and ListeConfigurationHttp would refuse the whole document at the next read.
    if (AContenu.Reservations.size() >= kEntreesMaxConfigurationHttp) return ERROR_DISK_FULL;
    AContenu.Reservations.push_back({*prefixe, AReservation.Sddl});
    return ERROR_SUCCESS;
  });
}

int32_t TConfigurationServeurHttp::SupprimerReservation(const std::string& APrefixe) {
  const std::optional<std::string> prefixe = NormaliserPrefixeHttp(APrefixe);
  if (!prefixe) return ERROR_INVALID_PARAMETER;
  const std::string clef = MinusculesAscii(*prefixe);
  return ModifierConfigurationHttp(FDossier, FChemin, [&](TContenuConfigurationHttp& AContenu) -> int32_t {
    // erase_if answers how many entries it removed; zero means there was none to delete.
    return std::erase_if(AContenu.Reservations,
                         [&](const TReservationUrlHttp& r) { return MinusculesAscii(r.Prefixe) == clef; })
               ? ERROR_SUCCESS
               : ERROR_FILE_NOT_FOUND;
  });
}

int32_t TConfigurationServeurHttp::ReservationExacte(const std::string& APrefixe,
                                                     TReservationUrlHttp& AReservation) const {
  const std::optional<std::string> prefixe = NormaliserPrefixeHttp(APrefixe);
  if (!prefixe) return ERROR_INVALID_PARAMETER;
  return CodeConfigurationHttp([&]() -> int32_t {
    // The loop keeps the temporary configuration's list alive while it runs, so the entry found
    // can be moved out instead of copied.
    for (TReservationUrlHttp& r : LireConfigurationHttp(FChemin).Reservations) {
      if (MinusculesAscii(r.Prefixe) == MinusculesAscii(*prefixe)) {
        AReservation = std::move(r);
        return ERROR_SUCCESS;
      }
    }
    return ERROR_FILE_NOT_FOUND;
  });
}

int32_t TConfigurationServeurHttp::ReservationParIndex(std::size_t AIndex, TReservationUrlHttp& AReservation) const {
  // Each call reads the document again, so an enumeration is not a snapshot: a deletion between
  // two calls shifts the later entries down by one index.
  return CodeConfigurationHttp(
      [&] { return EntreeParIndexHttp(LireConfigurationHttp(FChemin).Reservations, AIndex, AReservation); });
}

int32_t TConfigurationServeurHttp::AjouterLiaisonIp(const TLiaisonCertificatHttp& ALiaison) {
  return AjouterLiaison(ALiaison, false);
}

int32_t TConfigurationServeurHttp::SupprimerLiaisonIp(const TAdresseSocket& AAdresse) {
  const uint16_t famille = FamilleAdresse(AAdresse);
  if (famille != kFamilleIPv4 && famille != kFamilleIPv6) return ERROR_INVALID_PARAMETER;
  // Rebuilt the same way as the stored addresses, so that the comparison sees nothing but family,
  // address and port.
  const TAdresseSocket adresse = AdresseDepuisOctets(OctetsAdresse(AAdresse), PortAdresse(AAdresse));
  return ModifierConfigurationHttp(FDossier, FChemin, [&](TContenuConfigurationHttp& AContenu) -> int32_t {
    return std::erase_if(AContenu.LiaisonsIp, [&](const TLiaisonCertificatHttp& l) { return l.Adresse == adresse; })
               ? ERROR_SUCCESS
               : ERROR_FILE_NOT_FOUND;
  });
}

int32_t TConfigurationServeurHttp::LiaisonIpParIndex(std::size_t AIndex, TLiaisonCertificatHttp& ALiaison) const {
  return CodeConfigurationHttp(
      [&] { return EntreeParIndexHttp(LireConfigurationHttp(FChemin).LiaisonsIp, AIndex, ALiaison); });
}

int32_t TConfigurationServeurHttp::AjouterLiaisonSni(const TLiaisonCertificatHttp& ALiaison) {
  return AjouterLiaison(ALiaison, true);
}

int32_t TConfigurationServeurHttp::AjouterLiaison(const TLiaisonCertificatHttp& ALiaison, bool AAvecHote) {
  // Checked before the address is taken apart below, which needs a known family.
  if (!EstLiaisonValide(ALiaison, AAvecHote)) return ERROR_INVALID_PARAMETER;
  TLiaisonCertificatHttp liaison = ALiaison;
  // Only the family, address and port of the socket address count.
  liaison.Adresse = AdresseDepuisOctets(OctetsAdresse(ALiaison.Adresse), PortAdresse(ALiaison.Adresse));
  return ModifierConfigurationHttp(FDossier, FChemin, [&](TContenuConfigurationHttp& AContenu) -> int32_t {
    std::vector<TLiaisonCertificatHttp>& liaisons = AAvecHote ? AContenu.LiaisonsSni : AContenu.LiaisonsIp;
    for (const TLiaisonCertificatHttp& l : liaisons) {
      // A host-name binding is identified by host and port, an IP binding by its whole address and
      // port.
      if (AAvecHote ? MemeLiaisonSni(l, liaison.Hote, PortAdresse(liaison.Adresse)) : l.Adresse == liaison.Adresse)
        return ERROR_ALREADY_EXISTS;
    }
    if (liaisons.size() >= kEntreesMaxConfigurationHttp) return ERROR_DISK_FULL;
    // The move empties the copy made outside, so this action must not run twice for one call.
    liaisons.push_back(std::move(liaison));
    return ERROR_SUCCESS;
  });
}

int32_t TConfigurationServeurHttp::SupprimerLiaisonSni(const std::string& AHote, uint16_t APort) {
  // The same conditions as for a stored binding; anything else could not match an entry.
  if (!EstNomHoteValide(AHote) || APort == 0) return ERROR_INVALID_PARAMETER;
  return ModifierConfigurationHttp(FDossier, FChemin, [&](TContenuConfigurationHttp& AContenu) -> int32_t {
    return std::erase_if(AContenu.LiaisonsSni,
                         [&](const TLiaisonCertificatHttp& l) { return MemeLiaisonSni(l, AHote, APort); })
               ? ERROR_SUCCESS
               : ERROR_FILE_NOT_FOUND;
  });
}

int32_t TConfigurationServeurHttp::LiaisonSniParIndex(std::size_t AIndex, TLiaisonCertificatHttp& ALiaison) const {
  return CodeConfigurationHttp(
      [&] { return EntreeParIndexHttp(LireConfigurationHttp(FChemin).LiaisonsSni, AIndex, ALiaison); });
}

}  // namespace ql::platform
