/*
 * Keeps the settings of one SAML delegation and turns the identity provider's metadata into values
 * a login can read. An address arrives through SetUrlMetadataServeur, LireXML or CopierDepuis and
 * goes to the file manager through ConfierAdresse; RelireMetadata then interprets the copy on disk
 * and replaces FLues as a whole. When the manager announces a download, the subscriber hands it to
 * NoterReponse, which chooses between a new reading and a mere change of state. FVerrou is
 * released before each call to the manager. In the other direction, AlimenterMetadata publishes
 * our own consumer addresses and encryption certificate.
 */
#include "controller/delegation/saml/ParametresDelegationSaml.h"

#include <string>
#include <utility>

#include "controller/delegation/cadre/InscriptionParametresDelegation.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/saml/InterpreteurMetadataSaml.h"
#include "controller/delegation/saml/RequeteAuthentificationSaml.h"
#include "framework/base/Base64.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/chiffrement/MagasinCertificats.h"
#include "platform/xml/SignatureXml.h"
#include "security/delegation/DecorationsParametresDelegation.h"

namespace ql {

namespace {

// Node names of the settings file, shared by EcrireXML and LireXML. Renaming one makes files
// already written fall back to the default value for that option, without an error.
constexpr char16_t kNoeudUrlMetadataServeur[] = u"URLMetadataServeur";
constexpr char16_t kNoeudLoginDirect[] = u"LoginDirect";
constexpr char16_t kNoeudLoginDirectToutLeTemps[] = u"LoginDirectToutLeTemps";
constexpr char16_t kNoeudLoginDirectPasDeReponse[] = u"LoginDirectPasDeReponse";
constexpr char16_t kNoeudIdentifiantUnique[] = u"IdentifiantUnique";
constexpr char16_t kNoeudAccesInvite[] = u"AccesInvite";

constexpr char16_t kBindingRedirect[] = u"urn:oasis:names:tc:SAML:2.0:bindings:HTTP-Redirect";
constexpr char16_t kBindingPost[] = u"urn:oasis:names:tc:SAML:2.0:bindings:HTTP-POST";
constexpr char16_t kEspaceNomsSignature[] = u"http://www.w3.org/2000/09/xmldsig#";

// The registration runs while this unit's globals are initialised; the constant merely gives the
// call a place to run.
const bool kInscritSaml = InscrireParametresDelegation<TParametresDelegationSaml,
                                                       TInstanciateurParametresDelegationSaml>();

// Raising form of the address test, for the two entries that refuse a bad address outright:
// SetUrlMetadataServeur and Deserialiser. LireXML and CopierDepuis call the test itself, so that
// one bad address does not stop the other options from being taken.
void ExigerAdresseAdmise(StringView AUrl) {
  if (!AdresseMetadataSamlAdmise(AUrl))
    throw EConvertError(Format(ParametresDelegationSaml_RS_AdresseMetadataNonSecurisee_S, AUrl));
}

}  // namespace

// The name depends on the Id alone, so a change of metadata address keeps the same local file.
String NomFichierMetadataSaml(const TGUID& AId) { return u"saml_" + AId.EnTexte() + u".xml"; }

bool AdresseMetadataSamlAdmise(StringView AUrl) {
  if (AUrl.empty()) return true;
  if (AUrl.size() > kLongueurMaxUrl) return false;
  constexpr StringView kSchema = u"https://";
  const String minuscules = EnMinuscules(AUrl);
  // The size test must come first: a text longer than the scheme leaves at least one character in
  // hote, which front() below needs.
  if (minuscules.size() <= kSchema.size() || StringView(minuscules).substr(0, kSchema.size()) != kSchema) return false;
  const StringView hote = StringView(minuscules).substr(kSchema.size());
  // hote runs to the end of the address, so a space, tab or line break is refused in the path and
  // query as well as in the host.
  return hote.front() != u'/' && hote.find_first_of(u" \t\r\n") == StringView::npos;
}

// The lock stays held during NoterReponse, which is what makes Couper wait for a notification
// under way. The lock order is therefore the subscriber's, then the configuration's: calling
// Couper while holding the configuration's FVerrou could deadlock. Notifications for other Ids are
// ignored.
void TAbonneMiseAJourMetadataSaml::SurReponse(const TGUID& AIdentifiant, bool AAMettreAJour) {
  platform::TPriseMutex prise(FVerrou);
  if (FParametres && FParametres->GetIdParametres() == AIdentifiant) FParametres->NoterReponse(AAMettreAJour);
}

// Once this returns, no NoterReponse is running through the subscriber and none can start, so the
// configuration may be destroyed.
void TAbonneMiseAJourMetadataSaml::Couper() {
  platform::TPriseMutex prise(FVerrou);
  FParametres = nullptr;
}

TParametresDelegationSaml::TParametresDelegationSaml(IPtr<IGenreEspaceAdaptateur> AAdaptateur,
                                                     IPtr<IGestionnaireMiseAjourFichiers> AGestionnaireMiseAjourFichiers,
                                                     IPtr<IDossierSpecial> ADossierSpecial,
                                                     IPtr<IFournisseurUrlSecondaires> AFournisseurUrlSecondaires)
    : TImplemente(std::move(AAdaptateur)),
      FGestionnaireMiseAjourFichiers(std::move(AGestionnaireMiseAjourFichiers)),
      FDossierSpecial(std::move(ADossierSpecial)),
      FFournisseurUrlSecondaires(std::move(AFournisseurUrlSecondaires)),
      FAbonne(Creer<TAbonneMiseAJourMetadataSaml>(this)) {
  SetProtocole(daSAML);
  // Subscribing belongs in the body, not in the initialiser list: FVerrou and FLues are declared
  // after FAbonne, and a notification may use them as soon as the subscriber is known.
  if (FGestionnaireMiseAjourFichiers) FGestionnaireMiseAjourFichiers->Abonner(FAbonne);
}

TParametresDelegationSaml::~TParametresDelegationSaml() {
  // Cut before unregistering: a notification that arrives between the two calls finds a null
  // pointer instead of an object being destroyed.
  FAbonne->Couper();
  if (FGestionnaireMiseAjourFichiers) FGestionnaireMiseAjourFichiers->Desabonner(FAbonne);
}

void TParametresDelegationSaml::DeclarerInstanciateur(const IPtr<IMetaInfoClasse>& AMetaInfo) {
  AMetaInfo->AttacherExtension(IInstanciateur::IID, Creer<TInstanciateurParametresDelegationSaml>(ClassInfo()).Get());
}

void TParametresDelegationSaml::Initialiser(const TGUID& AIdParametres, StringView ANom,
                                            const TGUID& AIdSourceIdentifiant) {
  TParametresDelegationAuthentification::Initialiser(AIdParametres, ANom, AIdSourceIdentifiant);
  // Must follow the base's Initialiser, which receives the Id that the file's declaration and name
  // are built from.
  DeclarerFichierGere();
}

// Does nothing without a manager, a special folder service, a non-null Id or a data folder path.
// CopierDepuis calls it too, before it hands over an address.
void TParametresDelegationSaml::DeclarerFichierGere() {
  if (!FGestionnaireMiseAjourFichiers || !FDossierSpecial || GetIdParametres().EstNul()) return;
  const String dossier = FDossierSpecial->GetDossierDonnees();
  if (dossier.empty()) return;
  FGestionnaireMiseAjourFichiers->AjouterFichier(GetIdParametres(),
                                                 NomFichierMetadataSaml(GetIdParametres()),
                                                 dossier, u"", {}, false, true);
}

// Like the other getters, answers a copy taken under the lock, so a later reading does not change
// what the caller holds. Two getters called in a row can still see two different readings, as the
// lock is released in between.
std::vector<IPtr<ICertificat>> TParametresDelegationSaml::GetCertificatsSignature() {
  platform::TPriseMutex prise(FVerrou);
  return FLues.CertificatsSignature;
}

// The state has three sources: scs_EnCours when a download is asked, scs_Contacte when
// NoterReponse finds nothing new to read, otherwise what the interpreter reported in
// RelireMetadata.
TypeStatutContactServeur TParametresDelegationSaml::GetStatutMetadata() {
  platform::TPriseMutex prise(FVerrou);
  return FLues.Statut;
}

// Filled by RelireMetadata, or directly by Deserialiser, which sets this value of FLues and leaves
// the others as they were.
String TParametresDelegationSaml::GetUrlLogin() {
  platform::TPriseMutex prise(FVerrou);
  return FLues.UrlLogin;
}

std::vector<TypeClaim> TParametresDelegationSaml::GetClaims() {
  platform::TPriseMutex prise(FVerrou);
  return FLues.Claims;
}

String TParametresDelegationSaml::GetEntityIdFournisseur() {
  platform::TPriseMutex prise(FVerrou);
  return FLues.EntityIdFournisseur;
}

bool TParametresDelegationSaml::GetLoginDirect() {
  platform::TPriseMutex prise(FVerrou);
  return FLoginDirect;
}

void TParametresDelegationSaml::SetLoginDirect(bool AValeur) {
  platform::TPriseMutex prise(FVerrou);
  FLoginDirect = AValeur;
}

bool TParametresDelegationSaml::GetLoginDirectToutLeTemps() {
  platform::TPriseMutex prise(FVerrou);
  return FLoginDirectToutLeTemps;
}

void TParametresDelegationSaml::SetLoginDirectToutLeTemps(bool AValeur) {
  platform::TPriseMutex prise(FVerrou);
  FLoginDirectToutLeTemps = AValeur;
}

bool TParametresDelegationSaml::GetLoginDirectPasDeReponse() {
  platform::TPriseMutex prise(FVerrou);
  return FLoginDirectPasDeReponse;
}

void TParametresDelegationSaml::SetLoginDirectPasDeReponse(bool AValeur) {
  platform::TPriseMutex prise(FVerrou);
  FLoginDirectPasDeReponse = AValeur;
}

String TParametresDelegationSaml::GetIdentifiantUnique() {
  platform::TPriseMutex prise(FVerrou);
  return FIdentifiantUnique;
}

void TParametresDelegationSaml::SetIdentifiantUnique(StringView AValeur) {
  platform::TPriseMutex prise(FVerrou);
  FIdentifiantUnique = String(AValeur);
}

bool TParametresDelegationSaml::GetAccesInviteSansDelegation() {
  platform::TPriseMutex prise(FVerrou);
  return FAccesInvite;
}

void TParametresDelegationSaml::SetAccesInviteSansDelegation(bool AValeur) {
  platform::TPriseMutex prise(FVerrou);
  FAccesInvite = AValeur;
}

String TParametresDelegationSaml::GetUrlMetadataServeur() {
  platform::TPriseMutex prise(FVerrou);
  return FUrlMetadataServeur;
}

String TParametresDelegationSaml::GetFichierMetadata() {
  platform::TPriseMutex prise(FVerrou);
  return FFichierMetadata;
}

// Call it without FVerrou held, and with an address that has already passed
// AdresseMetadataSamlAdmise: nothing is checked here. Without a manager it answers an empty path,
// which callers treat as "no copy yet".
String TParametresDelegationSaml::ConfierAdresse(StringView AUrl, bool AForcer) {
  if (!FGestionnaireMiseAjourFichiers) return {};
  FGestionnaireMiseAjourFichiers->ModifierPoolUrlTelechargement(GetIdParametres(), {String(AUrl)});
  if (AForcer) FGestionnaireMiseAjourFichiers->ForcerTelechargement(GetIdParametres());
  return FGestionnaireMiseAjourFichiers->GetCheminAUtiliser(GetIdParametres());
}

void TParametresDelegationSaml::SetUrlMetadataServeur(StringView AUrl) {
  // Setting the same address again does not start another download.
  if (GetUrlMetadataServeur() == AUrl) return;
  ExigerAdresseAdmise(AUrl);
  if (FGestionnaireMiseAjourFichiers) {
    if (!AUrl.empty()) {
      {
        // Address and state are set before the manager is called: its answer may come at once on
        // another thread, and RelireMetadata then needs the new address. Setting scs_EnCours
        // afterwards could overwrite the state of a finished reading.
        platform::TPriseMutex prise(FVerrou);
        FLues.Statut = scs_EnCours;
        FUrlMetadataServeur = String(AUrl);
      }
      // The path answered is dropped, because the values are read when NoterReponse is told of the
      // download.
      static_cast<void>(ConfierAdresse(AUrl, true));
      return;
    }
    FGestionnaireMiseAjourFichiers->ModifierPoolUrlTelechargement(GetIdParametres(), {});
  }
  {
    platform::TPriseMutex prise(FVerrou);
    FUrlMetadataServeur = String(AUrl);
    // Two cases reach this point. A non-empty address without a manager is stored and nothing is
    // read. An empty address goes on to forget the local copy, and the reading of an empty file
    // name below replaces the old certificates, claims and login address.
    if (!AUrl.empty()) return;
    FFichierMetadata.clear();
  }
  RelireMetadata(u"");
}

// Interprets the file before taking the lock, so logins are not held up by the parsing. Must be
// called without FVerrou, which it takes itself, first through GetUrlMetadataServeur and then for
// the swap.
void TParametresDelegationSaml::RelireMetadata(StringView AFichier) {
  const String url = GetUrlMetadataServeur();
  TInterpreteurMetadataSaml::TResultatInterpretation resultat = TInterpreteurMetadataSaml::Interpreter(AFichier, url);
  // The values are given by position and must follow the order of the fields in TValeursLues.
  TValeursLues lues{std::move(resultat.UrlLogin), std::move(resultat.Claims),
                    std::move(resultat.CertificatsSignature), resultat.ServeurWsFedContacte,
                    std::move(resultat.EntityID)};
  platform::TPriseMutex prise(FVerrou);
  // lues is declared before prise and so is destroyed after it: the old values are freed once the
  // lock is released.
  std::swap(FLues, lues);
}

// Reads the file again when the manager reports a new copy, or when no copy was known until now.
// For example, with FFichierMetadata empty and AAMettreAJour false, the file is still read; with a
// known path and false, just the state moves to scs_Contacte and the values stay.
void TParametresDelegationSaml::NoterReponse(bool AAMettreAJour) {
  const String chemin =
      FGestionnaireMiseAjourFichiers ? FGestionnaireMiseAjourFichiers->GetCheminAUtiliser(GetIdParametres()) : String();
  bool relire = AAMettreAJour;
  {
    platform::TPriseMutex prise(FVerrou);
    relire = relire || FFichierMetadata.empty();
    FFichierMetadata = chemin;
    if (!relire) FLues.Statut = scs_Contacte;
  }
  // Outside the block above, because RelireMetadata takes the same lock.
  if (relire) RelireMetadata(chemin);
}

void TParametresDelegationSaml::AlimenterMetadata(const platform::TNoeudXml& ANoeudPere,
                                                  const IPtr<ICertificat>& ACertificat) {
  const platform::TNoeudXml descripteur =
      TXMLUtils::AjouterNoeudFilsNS(ANoeudPere, kEspaceNomsMetadataSaml, u"SPSSODescriptor");
  TXMLUtils::AffecterAttribut(descripteur, u"protocolSupportEnumeration", u"urn:oasis:names:tc:SAML:2.0:protocol");
  // Asks the provider to sign the assertion itself, not just the response around it.
  TXMLUtils::AffecterAttribut(descripteur, u"WantAssertionsSigned", u"true");
  std::vector<String> adresses;
  // Our own address comes first in the list, ahead of the secondary ones, so it receives index 0
  // and becomes the default. Without the service URL decoration, the first secondary address takes
  // that place.
  if (IPtr<IDecorationParametresAvecUrlDeService> url;
      Supports<IDecorationParametresAvecUrlDeService>(static_cast<IParametresDelegationAuthentification*>(this), url))
    adresses.push_back(UrlConsommateurAssertionsSaml(url->GetUrlDeService(), GetIdParametres()));
  if (FFournisseurUrlSecondaires)
    for (String& adresse : FFournisseurUrlSecondaires->GetUrls()) adresses.push_back(std::move(adresse));
  // The index runs on across addresses. Two addresses give 0 (redirect) and 1 (post) for the
  // first, then 2 and 3 for the second; index 0 alone is marked as default.
  int32_t index = 0;
  for (const String& adresse : adresses)
    for (const char16_t* binding : {kBindingRedirect, kBindingPost}) {
      const platform::TNoeudXml service =
          TXMLUtils::AjouterNoeudFilsNS(descripteur, kEspaceNomsMetadataSaml, u"AssertionConsumerService");
      TXMLUtils::AffecterAttribut(service, u"Binding", binding);
      TXMLUtils::AffecterAttribut(service, u"Location", adresse);
      TXMLUtils::AffecterAttribut(service, u"index", Utf8VersString(std::to_string(index)));
      TXMLUtils::AffecterAttribut(service, u"isDefault", index == 0 ? u"true" : u"false");
      ++index;
    }
  if (!ACertificat) return;
  const platform::TNoeudXml cle = TXMLUtils::AjouterNoeudFilsNS(descripteur, kEspaceNomsMetadataSaml, u"KeyDescriptor");
  TXMLUtils::AffecterAttribut(cle, u"use", u"encryption");
  const platform::TNoeudXml infos = TXMLUtils::AjouterNoeudFilsNS(cle, kEspaceNomsSignature, u"KeyInfo");
  TXMLUtils::AffecterAttribut(infos, u"xmlns", kEspaceNomsSignature);
  const platform::TNoeudXml donnees = TXMLUtils::AjouterNoeudFilsNS(infos, kEspaceNomsSignature, u"X509Data");
  const platform::TNoeudXml certificat =
      TXMLUtils::AjouterNoeudFilsNS(donnees, kEspaceNomsSignature, u"X509Certificate");
  // The element holds the bare DER bytes in base64, without PEM header or footer lines.
  TXMLUtils::AffecterTexte(certificat, TableauOctetsEnBase64(ACertificat->Contexte()->Der()));
}

// A partial writing stops after the base's values. What was read from the metadata is not written:
// LireXML gets it back from the local copy.
void TParametresDelegationSaml::EcrireXML(const platform::TNoeudXml& ANoeud, bool AComplet) {
  TParametresDelegationAuthentification::EcrireXML(ANoeud, AComplet);
  if (!AComplet) return;
  platform::TPriseMutex prise(FVerrou);
  TXMLUtils::AjouterNoeudTexte(ANoeud, kNoeudUrlMetadataServeur, FUrlMetadataServeur);
  TXMLUtils::AjouterNoeudBool(ANoeud, kNoeudLoginDirect, FLoginDirect);
  TXMLUtils::AjouterNoeudBool(ANoeud, kNoeudLoginDirectToutLeTemps, FLoginDirectToutLeTemps);
  TXMLUtils::AjouterNoeudBool(ANoeud, kNoeudLoginDirectPasDeReponse, FLoginDirectPasDeReponse);
  TXMLUtils::AjouterNoeudTexte(ANoeud, kNoeudIdentifiantUnique, FIdentifiantUnique);
  TXMLUtils::AjouterNoeudBool(ANoeud, kNoeudAccesInvite, FAccesInvite);
}

// Missing nodes give false or an empty text, so a file without these options still loads. The
// result, whether the file is to be written again, comes from the base alone.
bool TParametresDelegationSaml::LireXML(const platform::TNoeudXml& ANoeud, int32_t AVersion) {
  const bool aReecrire = TParametresDelegationAuthentification::LireXML(ANoeud, AVersion);
  const String url = TXMLUtils::ValeurTexte(ANoeud, kNoeudUrlMetadataServeur, u"");
  {
    platform::TPriseMutex prise(FVerrou);
    FUrlMetadataServeur = url;
    FLoginDirect = TXMLUtils::ValeurBool(ANoeud, kNoeudLoginDirect, false);
    FLoginDirectToutLeTemps = TXMLUtils::ValeurBool(ANoeud, kNoeudLoginDirectToutLeTemps, false);
    FLoginDirectPasDeReponse = TXMLUtils::ValeurBool(ANoeud, kNoeudLoginDirectPasDeReponse, false);
    FIdentifiantUnique = TXMLUtils::ValeurTexte(ANoeud, kNoeudIdentifiantUnique, u"");
    FAccesInvite = TXMLUtils::ValeurBool(ANoeud, kNoeudAccesInvite, false);
  }
  if (url.empty() || !FGestionnaireMiseAjourFichiers) return aReecrire;
  if (!AdresseMetadataSamlAdmise(url)) {
    // Kept for the administrator to see and change, never fetched.
    RelireMetadata(u"");
    return aReecrire;
  }
  // No download is forced here: a copy already on disk is used at once, and one is asked further
  // down just when there is none.
  const String chemin = ConfierAdresse(url, false);
  {
    platform::TPriseMutex prise(FVerrou);
    FFichierMetadata = chemin;
    // Set before the download is asked, so that it cannot replace the state left by a quick
    // answer.
    if (chemin.empty()) FLues.Statut = scs_EnCours;
  }
  if (chemin.empty())
    FGestionnaireMiseAjourFichiers->ForcerTelechargement(GetIdParametres());
  else
    RelireMetadata(chemin);
  return aReecrire;
}

// Copies the address and options, not the values read from the source's metadata: this
// configuration works from a file under its own Id.
void TParametresDelegationSaml::CopierDepuis(const IPtr<IParametresDelegationAuthentification>& ASource) {
  TParametresDelegationAuthentification::CopierDepuis(ASource);
  DeclarerFichierGere();
  const IPtr<IParametresDelegationAuthentificationSaml> source =
      InterfaceExigee<IParametresDelegationAuthentificationSaml>(ASource);
  const String url = source->GetUrlMetadataServeur();
  const bool admise = AdresseMetadataSamlAdmise(url);
  {
    platform::TPriseMutex prise(FVerrou);
    FUrlMetadataServeur = url;
    FIdentifiantUnique = source->GetIdentifiantUnique();
    FLoginDirect = source->GetLoginDirect();
    FLoginDirectToutLeTemps = source->GetLoginDirectToutLeTemps();
    FLoginDirectPasDeReponse = source->GetLoginDirectPasDeReponse();
    FAccesInvite = ASource->GetAccesInviteSansDelegation();
    // Emptied before the address is handed over: a notification that arrives meanwhile then finds
    // no known copy, and NoterReponse reads the file whatever its flag says.
    FFichierMetadata.clear();
  }
  String chemin;
  if (!url.empty() && admise && FGestionnaireMiseAjourFichiers) chemin = ConfierAdresse(url, true);
  {
    platform::TPriseMutex prise(FVerrou);
    FFichierMetadata = chemin;
  }
  // chemin is empty when the address is empty or not admitted, when there is no manager, or when
  // no copy exists yet. Reading an empty name then replaces values left from an earlier address.
  RelireMetadata(chemin);
}

// The order of the fields is the format: three texts, then four booleans, read back in the same
// order by Deserialiser. Of the values read from the metadata, the login address alone travels;
// certificates, claims, state and entityID do not.
void TParametresDelegationSaml::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresDelegationAuthentification::Serialiser(AFormateur, AFormat);
  platform::TPriseMutex prise(FVerrou);
  AFormateur.EcrireString(FUrlMetadataServeur);
  AFormateur.EcrireString(FLues.UrlLogin);
  AFormateur.EcrireString(FIdentifiantUnique);
  AFormateur.EcrireBooleen(FLoginDirect);
  AFormateur.EcrireBooleen(FLoginDirectToutLeTemps);
  AFormateur.EcrireBooleen(FLoginDirectPasDeReponse);
  AFormateur.EcrireBooleen(FAccesInvite);
}

void TParametresDelegationSaml::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresDelegationAuthentification::Deserialiser(AFormateur, AFormat);
  // Everything is read into locals and the address checked before the first assignment, so a short
  // stream or a refused address leaves the SAML values as they were. The base's values have been
  // read by then. No download is asked here.
  String url = AFormateur.LireString();
  String urlLogin = AFormateur.LireString();
  String identifiantUnique = AFormateur.LireString();
  const bool loginDirect = AFormateur.LireBooleen();
  const bool toutLeTemps = AFormateur.LireBooleen();
  const bool pasDeReponse = AFormateur.LireBooleen();
  const bool accesInvite = AFormateur.LireBooleen();
  ExigerAdresseAdmise(url);
  platform::TPriseMutex prise(FVerrou);
  FUrlMetadataServeur = std::move(url);
  FLues.UrlLogin = std::move(urlLogin);
  FIdentifiantUnique = std::move(identifiantUnique);
  FLoginDirect = loginDirect;
  FLoginDirectToutLeTemps = toutLeTemps;
  FLoginDirectPasDeReponse = pasDeReponse;
  FAccesInvite = accesInvite;
}

}  // namespace ql
