/*
 * Reads and writes the SMTP server settings and the sender identity in the registry. Lire tries
 * four sources in order, the program's own key, the Internet Account Manager, the messaging
 * profiles, then Windows Mail's account file, and keeps the first that succeeds. Each source fills
 * a fresh record through a bounded reader, and a source that throws simply gives way to the next.
 * Ecrire touches the own key alone, so the other three serve as import sources until that key can
 * be read. Both strategies share this key, and the value names used for writing must match those
 * used for reading.
 */
#include "controller/messagerie/StrategiesSmtpRegistre.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "controller/messagerie/ConfigSmtpXml.h"
#include "framework/application/ObjRegistre.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/texte/Chaine.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/Fichier.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/systeme/MagasinRegistre.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

using platform::TValeurRegistre;

// Limits broken and required values missing are raised as the same exception type as a storage
// error, so PremiereSourceSmtpRegistre handles both alike and moves on to the next source.
[[noreturn]] void EchecSourceSmtpRegistre(platform::CodeErreur ACode) {
  throw platform::ErreurPlateforme("RegQueryValueEx", ACode);
}

// Reading values of one store, each bounded before it is used. A value of the
// wrong type counts as missing.
class TLecteurRegistreSmtp {
 public:
  // An empty folder name selects the current user's registry folder. TEcrivainRegistreSmtp applies
  // the same rule, which keeps reading and writing on one store.
  explicit TLecteurRegistreSmtp(const String& ADossier)
      : FMagasin(StringVersUtf8(ADossier.empty() ? DossierRegistreUtilisateur() : ADossier)) {}

  bool ClefExiste(const std::string& AClef) const { return FMagasin.ClefExiste(AClef); }
  std::vector<std::string> SousClefs(const std::string& AClef) const { return FMagasin.NomsSousClefs(AClef); }

  // The shared base of the typed readers below. It separates a value that is absent, answered as
  // nullopt, from a store that fails, which must stay an exception.
  std::optional<TValeurRegistre> Valeur(const std::string& AClef, const char* ANom) const {
    try {
      TValeurRegistre valeur = FMagasin.LireValeur(AClef, ANom);
      return valeur;
    } catch (const platform::ErreurPlateforme& AErreur) {
      // Only "not found" becomes a missing value. Swallowing another error here would let a source
      // succeed with default values although its key could not be read.
      if (AErreur.Code() != platform::ERROR_FILE_NOT_FOUND) throw;
      return std::nullopt;
    }
  }
  // A text value (REG_SZ or REG_EXPAND_SZ).
  std::optional<String> Texte(const std::string& AClef, const char* ANom) const {
    const std::optional<TValeurRegistre> valeur = Valeur(AClef, ANom);
    if (!valeur || (valeur->Type != platform::REG_SZ && valeur->Type != platform::REG_EXPAND_SZ)) return std::nullopt;
    return TexteBorne(valeur->Donnees);
  }
  // A UTF-16 text stored as a binary value.
  std::optional<String> TexteBinaire(const std::string& AClef, const char* ANom) const {
    const std::optional<TValeurRegistre> valeur = Valeur(AClef, ANom);
    if (!valeur || valeur->Type != platform::REG_BINARY) return std::nullopt;
    return TexteBorne(valeur->Donnees);
  }
  // Accepts both integer widths, because Entier64 picks the width from the size of the number it
  // writes.
  std::optional<uint64_t> Entier(const std::string& AClef, const char* ANom) const {
    const std::optional<TValeurRegistre> valeur = Valeur(AClef, ANom);
    if (!valeur) return std::nullopt;
    uint32_t dword = 0;
    if (valeur->Type == platform::REG_DWORD && DwordDepuisOctetsRegistre(valeur->Donnees, dword)) return dword;
    if (valeur->Type == platform::REG_QWORD && valeur->Donnees.size() == 8) {
      uint64_t qword = 0;
      // The bytes are little-endian, so the loop starts from the last one. For 10 27 00 00 00 00
      // 00 00 it shifts in six zeros, then 0x27, then 0x10, giving 0x2710, which is 10000.
      for (int i = 7; i >= 0; --i) qword = qword << 8 | valeur->Donnees[static_cast<size_t>(i)];
      return qword;
    }
    return std::nullopt;
  }
  std::optional<bool> Booleen(const std::string& AClef, const char* ANom) const {
    const std::optional<uint64_t> entier = Entier(AClef, ANom);
    if (!entier) return std::nullopt;
    return *entier != 0;
  }
  // An obfuscated block (REG_BINARY) of at most kTailleMaxBlocOffusque bytes.
  std::optional<std::vector<uint8_t>> Bloc(const std::string& AClef, const char* ANom) const {
    // Not const, unlike in the other readers, so that the bytes can be moved out at the end
    // instead of copied.
    std::optional<TValeurRegistre> valeur = Valeur(AClef, ANom);
    if (!valeur || valeur->Type != platform::REG_BINARY) return std::nullopt;
    // An oversized block throws instead of counting as missing: the whole source is dropped, and
    // no truncated block reaches the settings.
    if (valeur->Donnees.size() > kTailleMaxBlocOffusque) EchecSourceSmtpRegistre(platform::ERROR_MORE_DATA);
    return std::move(valeur->Donnees);
  }

  // The same values, required: a missing one makes the source fail.
  template <class T>
  static T Exiger(std::optional<T> AValeur) {
    // For values without which a source makes no sense. The exception leaves the source function
    // midway, and its partly filled record is thrown away by the caller.
    if (!AValeur) EchecSourceSmtpRegistre(platform::ERROR_FILE_NOT_FOUND);
    return std::move(*AValeur);
  }

 private:
  // The size is checked on the raw bytes, before any decoding, for plain and binary texts alike.
  static String TexteBorne(const std::vector<uint8_t>& AOctets) {
    if (AOctets.size() > kTailleMaxValeurLueRegistre) EchecSourceSmtpRegistre(platform::ERROR_MORE_DATA);
    return TexteDepuisOctetsRegistre(AOctets);
  }

  const platform::TMagasinRegistre FMagasin;
};

std::string CleSmtpRegistre(StringView AClef) { return StringVersUtf8(AClef); }

template <class TValeur>
TValeur BlocSmtpRegistre(std::vector<uint8_t> ABloc) {
  TValeur valeur(u"");
  valeur.ValeurOffusquee = std::move(ABloc);
  return valeur;
}

// A missing port stays missing, so each caller decides whether it is required. A plain cast would
// turn 65561 into port 25; here it throws and the source fails.
std::optional<uint16_t> PortSmtpRegistre(std::optional<uint64_t> APort) {
  if (!APort) return std::nullopt;
  // Out of range is refused, never cut.
  if (*APort > 0xFFFF) EchecSourceSmtpRegistre(platform::ERROR_INVALID_PARAMETER);
  return static_cast<uint16_t>(*APort);
}

// ---- 1. The own key ----

void LireConfigOAuthSmtpRegistre(const TLecteurRegistreSmtp& ALecteur, const std::string& AClef,
                                 TypeConfigOAuthSmtp& AConfig) {
  // This start value only gives the parser a variable to fill. An absent or unknown scenario name
  // leaves the record's own default in place.
  TypeScenarioOAuth scenario = soaCodeGrant;
  if (const std::optional<String> nom = ALecteur.Texte(AClef, "Scenario"); nom && EssayerScenarioOAuthSmtp(*nom, scenario))
    AConfig.Scenario = scenario;
  // An absent block leaves the field as the record was built, whereas the absent texts further
  // down become empty strings.
  if (auto bloc = ALecteur.Bloc(AClef, "IdClient")) AConfig.IdClient = BlocSmtpRegistre<TypeLoginOffusque>(std::move(*bloc));
  if (auto bloc = ALecteur.Bloc(AClef, "SecretClient"))
    AConfig.SecretClient = BlocSmtpRegistre<TypeMotDePasseOffusque>(std::move(*bloc));
  AConfig.PointTermAutorisation = ALecteur.Texte(AClef, "PointTermAutorisation").value_or(String());
  AConfig.PointTermJeton = ALecteur.Texte(AClef, "PointTermJeton").value_or(String());
  AConfig.PointTermPeripherique = ALecteur.Texte(AClef, "PointTermPeripherique").value_or(String());
  AConfig.Etendue = ALecteur.Texte(AClef, "Etendue").value_or(String());
  AConfig.Pkce = ALecteur.Booleen(AClef, "Pkce").value_or(false);
  // The expiry text marks the presence of tokens: without it AvecJetons is not set and token
  // blocks left in the key are ignored. Ecrire keeps to this by writing or deleting the three
  // values together.
  if (const std::optional<String> expiration = ALecteur.Texte(AClef, "ExpirationJetonAcces")) {
    AConfig.AvecJetons = true;
    AConfig.ExpirationJetonAcces = Iso8601EnHorodatageUtcMs(*expiration);
    if (auto bloc = ALecteur.Bloc(AClef, "JetonAcces"))
      AConfig.JetonAcces = BlocSmtpRegistre<TypeMotDePasseOffusque>(std::move(*bloc));
    if (auto bloc = ALecteur.Bloc(AClef, "JetonActualisation"))
      AConfig.JetonActualisation = BlocSmtpRegistre<TypeMotDePasseOffusque>(std::move(*bloc));
  }
}

// Confirmes starts true and drops to false when the login, the password or a known authentication
// kind cannot be found. The source still succeeds in those cases, so the later sources are not
// tried and the caller sees incomplete settings as unconfirmed.
bool LireConfigCleSmtpRegistre(const TLecteurRegistreSmtp& ALecteur, TypeConfigSmtp& AConfig) {
  const std::string clef = CleSmtpRegistre(kCleRegistreSmtp);
  if (!ALecteur.ClefExiste(clef)) return false;
  AConfig.Confirmes = true;
  AConfig.NomServeur = ALecteur.Texte(clef, "NomServeur").value_or(String());
  // The port and the authentication flag are the two required values. The sender strategy creates
  // this same key without them, and their absence then makes this source fail so that the server
  // settings come from the next one.
  AConfig.PortTcpServeur = TLecteurRegistreSmtp::Exiger(PortSmtpRegistre(ALecteur.Entier(clef, "PortIpServeur")));
  AConfig.NomClient = ALecteur.Texte(clef, "NomClient").value_or(String());
  AConfig.AvecAuthentification = TLecteurRegistreSmtp::Exiger(ALecteur.Booleen(clef, "AvecAuthentification"));
  if (auto bloc = ALecteur.Bloc(clef, "IdentifiantChiffre")) {
    AConfig.Identifiant = BlocSmtpRegistre<TypeLoginOffusque>(std::move(*bloc));
  } else {
    AConfig.Confirmes = false;
    AConfig.Identifiant.SetValeur(u"");
  }
  // No kind at all keeps the default kind and leaves Confirmes alone; a name that is not
  // recognised clears it. The OAuth values are read only after a recognised kind.
  if (const std::optional<String> genre = ALecteur.Texte(clef, "GenreAuthentification")) {
    TypeGenreAuthentificationSmtp connu = gasIdentifiantMotDePasse;
    if (EssayerGenreAuthentificationSmtp(*genre, connu)) {
      AConfig.GenreAuthentification = connu;
      LireConfigOAuthSmtpRegistre(ALecteur, clef, AConfig.ConfigOAuth);
    } else {
      AConfig.Confirmes = false;
    }
  }
  if (auto bloc = ALecteur.Bloc(clef, "MotDePasseChiffre")) {
    AConfig.MotDePasse = BlocSmtpRegistre<TypeMotDePasseOffusque>(std::move(*bloc));
  } else {
    AConfig.Confirmes = false;
    AConfig.MotDePasse.SetValeur(u"");
  }
  // From here on an absent value keeps the record's default instead of being forced to false or
  // zero.
  if (const auto valeur = ALecteur.Booleen(clef, "TLSImplicite")) AConfig.TLSImplicite = *valeur;
  if (const auto valeur = ALecteur.Booleen(clef, "IgnorerStartTls")) AConfig.SansChiffrement = *valeur;
  if (const auto valeur = ALecteur.Booleen(clef, "AccepterAnciennesVersionsTLS"))
    AConfig.AccepterAnciennesVersionsTLS = *valeur;
  // The cast undoes the one in Entier64, so a negative number stored as eight bytes comes back
  // with its sign.
  if (const auto valeur = ALecteur.Entier(clef, "TimeOut")) AConfig.TimeOut = static_cast<int64_t>(*valeur);
  return true;
}

// The existence of the key is enough for success: missing names and addresses become empty texts,
// and the later sources are then not consulted.
bool LireExpediteurCleSmtpRegistre(const TLecteurRegistreSmtp& ALecteur, TypeInfoExpediteurSmtp& AInfo) {
  const std::string clef = CleSmtpRegistre(kCleRegistreSmtp);
  if (!ALecteur.ClefExiste(clef)) return false;
  AInfo.Confirmes = true;
  AInfo.NomEtAdresse.Nom = ALecteur.Texte(clef, "NomExpediteur").value_or(String());
  AInfo.NomEtAdresse.Adresse = ALecteur.Texte(clef, "AdresseExpediteur").value_or(String());
  AInfo.AdresseReponse = ALecteur.Texte(clef, "AdresseReponse").value_or(String());
  if (const auto valeur = ALecteur.Booleen(clef, "ConserverUneCopie")) AInfo.ConserverUneCopie = *valeur;
  if (const auto valeur = ALecteur.Texte(clef, "AdresseDesCopies")) AInfo.AdresseDesCopies = *valeur;
  if (const auto valeur = ALecteur.Booleen(clef, "TousEnCopieCachee")) AInfo.TousEnCopieCachee = *valeur;
  if (const auto valeur = ALecteur.Booleen(clef, "UtiliserIdentiteConnectee")) AInfo.UtiliserIdentiteConnecte = *valeur;
  return true;
}

// ---- 2. The Internet Account Manager ----

std::optional<std::string> CompteInternetAccountManager(const TLecteurRegistreSmtp& ALecteur) {
  // Finds the key of the default account, or nothing when the manager, the default name or the
  // account's key is absent. A default name of 00000001 leads to the subkey Accounts\00000001
  // under the manager's key.
  const std::string racine = CleSmtpRegistre(kCleInternetAccountManager);
  if (!ALecteur.ClefExiste(racine)) return std::nullopt;
  const String compte = ALecteur.Texte(racine, "Default Mail Account").value_or(String());
  // A name holding a separator would leave the manager's accounts.
  if (compte.empty() || compte.find(u'\\') != String::npos) return std::nullopt;
  const std::string clef = racine + "\\Accounts\\" + StringVersUtf8(compte);
  if (!ALecteur.ClefExiste(clef)) return std::nullopt;
  return clef;
}

bool LireConfigInternetAccountManager(const TLecteurRegistreSmtp& ALecteur, TypeConfigSmtp& AConfig) {
  const std::optional<std::string> clef = CompteInternetAccountManager(ALecteur);
  if (!clef) return false;
  AConfig.NomServeur = ALecteur.Texte(*clef, "SMTP Server").value_or(String());
  // An absent port leaves the record's default, while one above 65535 throws and ends this source.
  if (const auto port = PortSmtpRegistre(ALecteur.Entier(*clef, "SMTP Port"))) AConfig.PortTcpServeur = *port;
  const uint64_t sicily = ALecteur.Entier(*clef, "SMTP Use Sicily").value_or(0);
  String login;
  // The value 2 takes the login from the POP3 user name and 3 from the SMTP user name. Any other
  // value, or none, means no authentication and an empty login.
  AConfig.AvecAuthentification = sicily == 2 || sicily == 3;
  if (sicily == 2) login = ALecteur.Texte(*clef, "POP3 User Name").value_or(String());
  if (sicily == 3) login = ALecteur.Texte(*clef, "SMTP User Name").value_or(String());
  AConfig.Identifiant = LoginClairSmtp(login);
  // The password is not imported from this source; an explicit empty value is set in its place.
  AConfig.MotDePasse.SetValeur(u"");
  return true;
}

bool LireExpediteurInternetAccountManager(const TLecteurRegistreSmtp& ALecteur, TypeInfoExpediteurSmtp& AInfo) {
  const std::optional<std::string> clef = CompteInternetAccountManager(ALecteur);
  if (!clef) return false;
  AInfo.NomEtAdresse.Nom = ALecteur.Texte(*clef, "SMTP Display Name").value_or(String());
  AInfo.NomEtAdresse.Adresse = ALecteur.Texte(*clef, "SMTP Email Address").value_or(String());
  return true;
}

// ---- 3. The messaging profiles ----

// Calls ATrouver on each key below the profiles' root, depth-first in the
// store's order, until it answers true; at most kProfondeurMaxProfilsMessagerieSmtp
// levels and kClesMaxProfilsMessagerieSmtp keys.
template <class TTrouver>
bool ParcourirProfilsMessagerie(const TLecteurRegistreSmtp& ALecteur, TTrouver&& ATrouver) {
  // The second root is used only when the first does not exist. A first root that exists but holds
  // nothing useful does not lead to the second.
  std::string racine = CleSmtpRegistre(kCleProfilsMessagerieNT);
  if (!ALecteur.ClefExiste(racine)) racine = CleSmtpRegistre(kCleProfilsMessagerie);
  if (!ALecteur.ClefExiste(racine)) return false;
  int visitees = 0;
  // A lambda cannot name itself, so it receives itself as ASoi for the recursion. The key counter
  // is captured by reference and thus shared by all levels.
  auto parcourir = [&](auto&& ASoi, const std::string& AClef, int AProfondeur) -> bool {
    // The root is tested too, at depth 0, and counts as one key. Once the limit is passed each
    // further call returns false at once, so the search ends as "not found" even if unvisited keys
    // remain.
    if (++visitees > kClesMaxProfilsMessagerieSmtp) return false;
    if (ATrouver(AClef)) return true;
    if (AProfondeur >= kProfondeurMaxProfilsMessagerieSmtp) return false;
    for (const std::string& sousClef : ALecteur.SousClefs(AClef))
      if (ASoi(ASoi, AClef + "\\" + sousClef, AProfondeur + 1)) return true;
    return false;
  };
  return parcourir(parcourir, racine, 0);
}

// The first key with a binary "SMTP Server" value decides, and its other values are read from that
// same key. A bad port there throws through the walk and ends the source; the search does not
// resume at the next key.
bool LireConfigProfilsMessagerie(const TLecteurRegistreSmtp& ALecteur, TypeConfigSmtp& AConfig) {
  return ParcourirProfilsMessagerie(ALecteur, [&](const std::string& AClef) {
    const std::optional<String> serveur = ALecteur.TexteBinaire(AClef, "SMTP Server");
    if (!serveur) return false;
    AConfig.NomServeur = *serveur;
    if (const auto port = PortSmtpRegistre(ALecteur.Entier(AClef, "SMTP Port"))) AConfig.PortTcpServeur = *port;
    String login;
    if (ALecteur.Booleen(AClef, "SMTP Use Auth").value_or(false)) {
      AConfig.AvecAuthentification = true;
      // No method means the POP3 login is reused, and 1 means a separate SMTP login. With any
      // other method the login stays empty although authentication remains switched on.
      const std::optional<uint64_t> methode = ALecteur.Entier(AClef, "SMTP Auth Method");
      if (!methode)
        login = ALecteur.TexteBinaire(AClef, "POP3 User").value_or(String());
      else if (*methode == 1)
        login = ALecteur.TexteBinaire(AClef, "SMTP User").value_or(String());
    }
    AConfig.Identifiant = LoginClairSmtp(login);
    AConfig.MotDePasse.SetValeur(u"");
    return true;
  });
}

bool LireExpediteurProfilsMessagerie(const TLecteurRegistreSmtp& ALecteur, TypeInfoExpediteurSmtp& AInfo) {
  return ParcourirProfilsMessagerie(ALecteur, [&](const std::string& AClef) {
    const std::optional<String> nom = ALecteur.TexteBinaire(AClef, "Display Name");
    const std::optional<String> adresse = ALecteur.TexteBinaire(AClef, "Email");
    // Name and address must sit in the same key, otherwise the walk goes on. This walk is separate
    // from the one for the server, so the two results may come from different keys.
    if (!nom || !adresse) return false;
    AInfo.NomEtAdresse.Nom = *nom;
    AInfo.NomEtAdresse.Adresse = *adresse;
    return true;
  });
}

// ---- 4. Windows Mail ----

// ATexte with each %NAME% replaced by that environment variable (kept as it
// stands when undefined), and "\" made the system's separator.
std::string DevelopperCheminWindowsMail(StringView ATexte) {
  const std::string texte = StringVersUtf8(ATexte);
  std::string resultat;
  size_t i = 0;
  while (i < texte.size()) {
    // A percent sign without a closing one is copied as an ordinary character. The search for the
    // closing sign starts after the opening one, so "%%" yields an empty name, which is kept as it
    // stands.
    const size_t fin = texte[i] == '%' ? texte.find('%', i + 1) : std::string::npos;
    if (fin == std::string::npos) {
      resultat += texte[i] == '\\' ? '/' : texte[i];
      ++i;
      continue;
    }
    const std::string nom = texte.substr(i + 1, fin - i - 1);
    const std::optional<std::string> valeur = nom.empty() ? std::nullopt : platform::VariableEnvironnement(nom);
    // With HOME set to /home/u, "%HOME%\Mail" becomes "/home/u/Mail". The inserted value is not
    // scanned again, so percent signs inside it start no further replacement.
    resultat += valeur ? *valeur : texte.substr(i, fin - i + 1);
    i = fin + 1;
    // Checked after each replacement, since a short text can name long variables many times.
    // Ordinary characters add one byte each from a text that was already bounded when read.
    if (resultat.size() > kLongueurMaxTexteRegistre) EchecSourceSmtpRegistre(platform::ERROR_MORE_DATA);
  }
  return resultat;
}

bool EstFichierOeaccount(const platform::TEntreeDossier& AEntree) {
  constexpr std::string_view kExtension = ".oeaccount";
  // Folders, links and special files are refused before anything is opened. The length test also
  // keeps the subtraction below from going under zero, and rejects a file named just ".oeaccount".
  if (AEntree.EstDossier || AEntree.EstLien || AEntree.EstSpecial || AEntree.Nom.size() <= kExtension.size())
    return false;
  std::string fin = AEntree.Nom.substr(AEntree.Nom.size() - kExtension.size());
  // Lowers ASCII letters only, independent of the locale, so "A.OEACCOUNT" is accepted as well.
  std::transform(fin.begin(), fin.end(), fin.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
  return fin == kExtension;
}

// The bytes of a file of at most kTailleMaxFichierOeaccountSmtp bytes;
// nothing for a larger one.
std::optional<std::string> LireFichierOeaccount(const std::string& AChemin) {
  platform::TFichier fichier(AChemin, platform::TAccesFichier::Lecture, platform::TCreationFichier::OuvrirExistant,
                             platform::TPartageFichier::Aucun);
  const int64_t taille = fichier.Taille();
  if (taille > kTailleMaxFichierOeaccountSmtp) return std::nullopt;
  // One byte more than the announced size: if a file exactly at the limit has grown since Taille,
  // the extra byte is read and the test below rejects it.
  std::string octets(static_cast<size_t>(taille) + 1, '\0');
  const int64_t lus = fichier.Lire(octets.data(), static_cast<int64_t>(octets.size()));
  if (lus > kTailleMaxFichierOeaccountSmtp) return std::nullopt;
  // Cuts the buffer to what was really read, which removes the spare byte and covers a file that
  // has shrunk.
  octets.resize(static_cast<size_t>(lus));
  return octets;
}

// The root element of Windows Mail's first account file within bounds.
TNoeudDOM CompteWindowsMail(const TLecteurRegistreSmtp& ALecteur, TDocumentDOM& ADocument) {
  const std::string clef = CleSmtpRegistre(kCleWindowsMail);
  if (!ALecteur.ClefExiste(clef)) return {};
  // With the Windows Mail key present, a missing store root is a failure of the source, not an
  // empty path that would be listed from the current folder.
  const String racine = TLecteurRegistreSmtp::Exiger(ALecteur.Texte(clef, "Store Root"));
  std::string dossier = DevelopperCheminWindowsMail(racine);
  if (!dossier.empty() && dossier.back() != '/') dossier += '/';
  dossier += "Local Folders/";
  std::vector<platform::TEntreeDossier> entrees = platform::ListerDossier(dossier);
  // Sorting by name makes the choice of account independent of the order in which the folder is
  // listed.
  std::sort(entrees.begin(), entrees.end(), [](const auto& A, const auto& B) { return A.Nom < B.Nom; });
  for (const platform::TEntreeDossier& entree : entrees) {
    if (!EstFichierOeaccount(entree) || entree.Taille > kTailleMaxFichierOeaccountSmtp) continue;
    const std::optional<std::string> octets = LireFichierOeaccount(dossier + entree.Nom);
    if (!octets) continue;
    // The document belongs to the caller, who keeps it alive while reading the returned node.
    ADocument = TXMLUtils::NouveauDocument();
    // The first file that could be read within bounds settles the result. If it does not parse or
    // has another root element, the answer is an empty node and no further file is tried.
    if (!ADocument->ChargerOctets(octets->data(), octets->size())) return {};
    const TNoeudDOM compte = ADocument->ElementRacine();
    return compte && compte.Nom() == "MessageAccount" ? compte : TNoeudDOM();
  }
  return {};
}

// A hexadecimal text of at most 8 digits.
std::optional<uint32_t> HexaWindowsMail(StringView ATexte) {
  // Eight digits fill 32 bits exactly, so the shift below loses nothing. As an example, "24B"
  // gives 2, then 36, then 587; a single foreign character makes the whole text invalid.
  if (ATexte.empty() || ATexte.size() > 8) return std::nullopt;
  uint32_t valeur = 0;
  for (const char16_t c : ATexte) {
    uint32_t chiffre = 0;
    if (c >= u'0' && c <= u'9') chiffre = c - u'0';
    else if (c >= u'a' && c <= u'f') chiffre = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') chiffre = c - u'A' + 10;
    else return std::nullopt;
    valeur = valeur << 4 | chiffre;
  }
  return valeur;
}

bool LireConfigWindowsMail(const TLecteurRegistreSmtp& ALecteur, TypeConfigSmtp& AConfig) {
  TDocumentDOM document;
  const TNoeudDOM compte = CompteWindowsMail(ALecteur, document);
  if (!compte) return false;
  AConfig.NomServeur = TXMLUtils::ValeurTexte(compte, u"SMTP_Server", u"");
  // An empty or malformed port text keeps the default port. A well-formed one is still checked for
  // range: "10000" is 65536 and makes the source fail.
  if (const auto port = HexaWindowsMail(TXMLUtils::ValeurTexte(compte, u"SMTP_Port", u"")))
    AConfig.PortTcpServeur = TLecteurRegistreSmtp::Exiger(PortSmtpRegistre(*port));
  const std::optional<uint32_t> sicily = HexaWindowsMail(TXMLUtils::ValeurTexte(compte, u"SMTP_Use_Sicily", u""));
  String login;
  // An empty optional equals neither 2 nor 3, so a missing or malformed value ends up as no
  // authentication.
  if (sicily == 2u) login = TXMLUtils::ValeurTexte(compte, u"POP3_User_Name", u"");
  if (sicily == 3u) login = TXMLUtils::ValeurTexte(compte, u"SMTP_User_Name", u"");
  AConfig.AvecAuthentification = sicily == 2u || sicily == 3u;
  AConfig.Identifiant = LoginClairSmtp(login);
  AConfig.MotDePasse.SetValeur(u"");
  return true;
}

bool LireExpediteurWindowsMail(const TLecteurRegistreSmtp& ALecteur, TypeInfoExpediteurSmtp& AInfo) {
  TDocumentDOM document;
  const TNoeudDOM compte = CompteWindowsMail(ALecteur, document);
  if (!compte) return false;
  AInfo.NomEtAdresse.Nom = TXMLUtils::ValeurTexte(compte, u"SMTP_Display_Name", u"");
  AInfo.NomEtAdresse.Adresse = TXMLUtils::ValeurTexte(compte, u"SMTP_Email_Address", u"");
  AInfo.AdresseReponse = TXMLUtils::ValeurTexte(compte, u"SMTP_Reply_To_Email_Address", u"");
  return true;
}

// The first source that succeeds, each from the default record; a source
// that raises fails. The default record when none does.
template <class TRecord>
TRecord PremiereSourceSmtpRegistre(const String& ADossier,
                                   std::initializer_list<bool (*)(const TLecteurRegistreSmtp&, TRecord&)> ASources) {
  // The outer handlers cover opening the store itself, the inner ones a single source. In both
  // cases the caller gets a usable record and no storage error.
  try {
    const TLecteurRegistreSmtp lecteur(ADossier);
    for (const auto source : ASources) {
      // Declared inside the loop so that values set by a source that failed halfway do not leak
      // into the next one's result.
      TRecord record;
      try {
        if (source(lecteur, record)) return record;
      } catch (const Exception&) {
      } catch (const platform::ErreurPlateforme&) {
      }
    }
  } catch (const Exception&) {
  } catch (const platform::ErreurPlateforme&) {
  }
  return TRecord();
}

// ---- Writing ----

class TEcrivainRegistreSmtp {
 public:
  explicit TEcrivainRegistreSmtp(const String& ADossier)
      : FMagasin(StringVersUtf8(ADossier.empty() ? DossierRegistreUtilisateur() : ADossier)),
        FClef(CleSmtpRegistre(kCleRegistreSmtp)) {
    // The key is created before the first value is written, and creating it is also what makes the
    // own-key source visible to the readers.
    FMagasin.CreerClef(FClef);
  }

  void Texte(const char* ANom, StringView AValeur) {
    FMagasin.EcrireValeur(FClef, ANom, {platform::REG_SZ, OctetsTexteRegistre(AValeur)});
  }
  void Dword(const char* ANom, uint32_t AValeur) {
    FMagasin.EcrireValeur(FClef, ANom, {platform::REG_DWORD, OctetsDwordRegistre(AValeur)});
  }
  void Booleen(const char* ANom, bool AValeur) { Dword(ANom, AValeur ? 1 : 0); }
  void Entier64(const char* ANom, int64_t AValeur) {
    // Numbers from 0 to 4294967295 are stored as a DWORD, the others as eight little-endian bytes.
    // 5000000000 is 0x12A05F200 and becomes 00 F2 05 2A 01 00 00 00; a negative number also takes
    // this path.
    if (AValeur >= 0 && AValeur <= 0xFFFFFFFFll) return Dword(ANom, static_cast<uint32_t>(AValeur));
    std::vector<uint8_t> octets(8);
    for (size_t i = 0; i < 8; ++i) octets[i] = static_cast<uint8_t>(static_cast<uint64_t>(AValeur) >> (8 * i));
    FMagasin.EcrireValeur(FClef, ANom, {platform::REG_QWORD, std::move(octets)});
  }
  void Bloc(const char* ANom, const TypeValeurOffusquee& AValeur) {
    FMagasin.EcrireValeur(FClef, ANom, {platform::REG_BINARY, AValeur.ValeurOffusquee});
  }
  void Supprimer(const char* ANom) {
    // The names are listed first so that deleting an absent value is a no-op. They are compared
    // without regard to case, as the registry does for value names.
    const std::vector<std::string> noms = FMagasin.NomsValeurs(FClef);
    const bool existe = std::any_of(noms.begin(), noms.end(), [&](const std::string& N) {
      return EnMinuscules(Utf8VersString(N)) == EnMinuscules(Utf8VersString(ANom));
    });
    if (existe) FMagasin.SupprimerValeur(FClef, ANom);
  }

 private:
  platform::TMagasinRegistre FMagasin;
  std::string FClef;
};

// A value never set is stored as the empty one.
template <class TValeur>
TValeur CompleteSmtpRegistre(const TValeur& AValeur) {
  // Writing an empty value rather than none matters on reading: an absent login or password block
  // would make LireConfigCleSmtpRegistre clear Confirmes.
  return AValeur.EstDefinie() ? AValeur : TValeur(u"");
}

}  // namespace

TStrategieConfigSmtpRegistre::TStrategieConfigSmtpRegistre(String ADossierMagasin)
    : TImplemente(true), FDossierMagasin(std::move(ADossierMagasin)) {}

TypeConfigSmtp TStrategieConfigSmtpRegistre::Lire() {
  TypeConfigSmtp config = PremiereSourceSmtpRegistre<TypeConfigSmtp>(
      FDossierMagasin, {&LireConfigCleSmtpRegistre, &LireConfigInternetAccountManager, &LireConfigProfilsMessagerie,
                        &LireConfigWindowsMail});
  // Applied whichever source answered, and to the default record too, so the sources may leave
  // fields unset.
  config.CompleterValeursParDefaut();
  return config;
}

// Unlike in Lire, a storage error is not caught here and reaches the caller.
void TStrategieConfigSmtpRegistre::Ecrire(const TypeConfigSmtp& AConfig) {
  TEcrivainRegistreSmtp ecrivain(FDossierMagasin);
  const TypeConfigOAuthSmtp& oauth = AConfig.ConfigOAuth;
  ecrivain.Texte("NomServeur", AConfig.NomServeur);
  ecrivain.Dword("PortIpServeur", AConfig.PortTcpServeur);
  ecrivain.Texte("NomClient", AConfig.NomClient);
  ecrivain.Booleen("AvecAuthentification", AConfig.AvecAuthentification);
  ecrivain.Bloc("IdentifiantChiffre", CompleteSmtpRegistre(AConfig.Identifiant));
  ecrivain.Texte("GenreAuthentification", NomGenreAuthentificationSmtp(AConfig.GenreAuthentification));
  ecrivain.Bloc("MotDePasseChiffre", CompleteSmtpRegistre(AConfig.MotDePasse));
  ecrivain.Texte("Scenario", NomScenarioOAuthSmtp(oauth.Scenario));
  ecrivain.Bloc("IdClient", CompleteSmtpRegistre(oauth.IdClient));
  ecrivain.Bloc("SecretClient", CompleteSmtpRegistre(oauth.SecretClient));
  ecrivain.Texte("PointTermAutorisation", oauth.PointTermAutorisation);
  ecrivain.Texte("PointTermJeton", oauth.PointTermJeton);
  ecrivain.Texte("PointTermPeripherique", oauth.PointTermPeripherique);
  ecrivain.Texte("Etendue", oauth.Etendue);
  ecrivain.Booleen("Pkce", oauth.Pkce);
  if (oauth.AvecJetons) {
    ecrivain.Texte("ExpirationJetonAcces", HorodatageUtcMsEnIso8601(oauth.ExpirationJetonAcces));
    ecrivain.Bloc("JetonAcces", CompleteSmtpRegistre(oauth.JetonAcces));
    ecrivain.Bloc("JetonActualisation", CompleteSmtpRegistre(oauth.JetonActualisation));
  } else {
    // Tokens from an earlier save must go, above all the expiry text: if it stayed, the next Lire
    // would bring the old tokens back.
    for (const char* nom : {"ExpirationJetonAcces", "JetonAcces", "JetonActualisation"}) ecrivain.Supprimer(nom);
  }
  // Implicit TLS is never written together with no encryption.
  ecrivain.Booleen("TLSImplicite", AConfig.TLSImplicite && !AConfig.SansChiffrement);
  ecrivain.Booleen("IgnorerStartTls", AConfig.SansChiffrement);
  ecrivain.Booleen("AccepterAnciennesVersionsTLS", AConfig.AccepterAnciennesVersionsTLS);
  ecrivain.Entier64("TimeOut", AConfig.TimeOut);
}

TStrategieComptesExpediteurRegistre::TStrategieComptesExpediteurRegistre(String ADossierMagasin)
    : TImplemente(true), FDossierMagasin(std::move(ADossierMagasin)) {}

TypeComptesExpediteur TStrategieComptesExpediteurRegistre::Lire() {
  // The registry describes a single sender, which is turned here into the account list that the
  // interface expects.
  return ComptesDUnExpediteurSmtp(PremiereSourceSmtpRegistre<TypeInfoExpediteurSmtp>(
      FDossierMagasin, {&LireExpediteurCleSmtpRegistre, &LireExpediteurInternetAccountManager,
                        &LireExpediteurProfilsMessagerie, &LireExpediteurWindowsMail}));
}

void TStrategieComptesExpediteurRegistre::Ecrire(const TypeComptesExpediteur& AComptes) {
  // The list is reduced to the one sender the key can hold. This is done before the writer is
  // opened, so an exception here leaves the registry untouched.
  const TypeInfoExpediteurSmtp info = ExpediteurAStockerSmtp(AComptes);
  TEcrivainRegistreSmtp ecrivain(FDossierMagasin);
  ecrivain.Texte("NomExpediteur", info.NomEtAdresse.Nom);
  ecrivain.Texte("AdresseExpediteur", info.NomEtAdresse.Adresse);
  ecrivain.Texte("AdresseReponse", info.AdresseReponse);
  ecrivain.Booleen("ConserverUneCopie", info.ConserverUneCopie);
  ecrivain.Texte("AdresseDesCopies", info.AdresseDesCopies);
  ecrivain.Booleen("TousEnCopieCachee", info.TousEnCopieCachee);
  ecrivain.Booleen("UtiliserIdentiteConnectee", info.UtiliserIdentiteConnecte);
}

}  // namespace ql
