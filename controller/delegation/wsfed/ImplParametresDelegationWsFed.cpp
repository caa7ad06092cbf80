/*
 * Keeps one WS-Federation configuration in step with the provider's metadata file. Setting,
 * copying or loading an address hands it to the download manager; the manager's notice comes back
 * through the subscriber, which makes the configuration note the file path and reread it when
 * needed. ChargerMetadata then puts the file's values into the record, the certificate list and
 * the state, which share FVerrou. Reading the file and calling the manager happen outside that
 * lock, so methods copy what they need, release it and take it again to store. The last functions
 * write the relying party's role into the controller's metadata.
 */
#include "controller/delegation/wsfed/ImplParametresDelegationWsFed.h"

#include <utility>

#include "controller/delegation/cadre/InscriptionParametresDelegation.h"
#include "controller/delegation/InstanciateursDelegationControleur.h"
#include "controller/delegation/saml/InterpreteurMetadataWsFed.h"
#include "framework/base/Base64.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/systeme/QLPath.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/chiffrement/MagasinCertificats.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

constexpr char16_t kRacineDocumentWsFed[] = u"WsFed";
constexpr char16_t kNoeudActifWsFed[] = u"Actif";
constexpr char16_t kEspaceNomsSignatureXmlWsFed[] = u"http://www.w3.org/2000/09/xmldsig#";

// The constant exists for its initialiser: registering the class is a side effect of static
// initialisation.
const bool kInscritWsFed = InscrireParametresDelegation<TParametresDelegationWsFed,
                                                       TInstanciateurParametresDelegationWsFed>();

TypeParamAuthWsFed ParamAuthWsFedDe(const IPtr<IParametresDelegationAuthentification>& AAutre) {
  return InterfaceExigee<IParametresDelegationAuthentificationWsFed>(AAutre)->GetParamAuthWsFed();
}

// Refuses an address the controller would fetch in clear (or not at all).
void VerifierUrlMetadataWsFed(StringView AUrl) {
  // An empty address passes, because it means that no metadata is configured.
  if (!AUrl.empty() && !EstUrlHttps(AUrl))
    throw EArgumentException(Format(ImplParametresDelegationWsFed_RS_UrlMetadataNonHttps_S, AUrl));
}

}  // namespace

// A notice carries the identifier of the file it concerns, and those of other configurations are
// dropped here. The lock is the subscriber's own; SurReponseMiseAJour takes the configuration's
// lock inside it, so code holding the configuration's lock must not call Couper.
void TAbonneMiseAJourParametresWsFed::SurReponse(const TGUID& AIdentifiant, bool AAMettreAJour) {
  // The manager's notices come on the main thread, where the configuration
  // is cut too: holding the lock while forwarding keeps it alive meanwhile.
  platform::TPriseMutex prise(FVerrou);
  if (FParametres != nullptr && FParametres->GetIdParametres() == AIdentifiant)
    FParametres->SurReponseMiseAJour(AAMettreAJour);
}

// Waits for a notice being forwarded to finish. Once it returns, later notices find a null pointer
// and do nothing.
void TAbonneMiseAJourParametresWsFed::Couper() {
  platform::TPriseMutex prise(FVerrou);
  FParametres = nullptr;
}

TParametresDelegationWsFed::TParametresDelegationWsFed(IPtr<IGenreEspaceAdaptateur> AAdaptateur,
                                                       IPtr<IDossierSpecial> ADossierSpecial,
                                                       IPtr<IGestionnaireMiseAjourFichiers> AGestionnaireMiseAjourFichiers,
                                                       IPtr<IFournisseurUrlSecondaires> AFournisseurUrlSecondaires)
    : TImplemente(std::move(AAdaptateur)),
      FDossierSpecial(std::move(ADossierSpecial)),
      FFournisseurUrlSecondaires(std::move(AFournisseurUrlSecondaires)),
      FGestionnaire(std::move(AGestionnaireMiseAjourFichiers)) {
  SetProtocole(daWsFed);
  if (FGestionnaire) {
    // The subscriber receives a bare pointer to this object and does not keep it alive, which is
    // why the destructor has to cut it.
    FAbonne = Creer<TAbonneMiseAJourParametresWsFed>(this);
    FGestionnaire->Abonner(FAbonne);
  }
}

TParametresDelegationWsFed::~TParametresDelegationWsFed() {
  // FAbonne is created only when there is a manager, so this test also covers the use of
  // FGestionnaire below.
  if (!FAbonne) return;
  // Cutting comes before unsubscribing, so that a notice arriving between the two calls no longer
  // reaches an object being destroyed.
  FAbonne->Couper();
  FGestionnaire->Desabonner(FAbonne);
}

void TParametresDelegationWsFed::Initialiser(const TGUID& AIdParametres, StringView ANom,
                                             const TGUID& AIdSourceIdentifiant) {
  // The base goes first because it receives the Id that DeclarerFichierGere reads back.
  TParametresDelegationAuthentification::Initialiser(AIdParametres, ANom, AIdSourceIdentifiant);
  DeclarerFichierGere();
}

void TParametresDelegationWsFed::DeclarerFichierGere() {
  const TGUID id = GetIdParametres();
  // The Id is both the manager's key and part of the file name, so nothing is declared while it is
  // null.
  if (!FDossierSpecial || !FGestionnaire || id.EstNul()) return;
  FGestionnaire->AjouterFichier(id, Format(kModeleFichierMetadataWsFed, id.EnTexte()),
                                FDossierSpecial->GetDossierDonnees(), u"", {}, false, true);
}

TypeParamAuthWsFed TParametresDelegationWsFed::GetParamAuthWsFed() {
  // The caller gets a copy made under the lock and can use it while a notice changes the record.
  platform::TPriseMutex prise(FVerrou);
  return FParamAuthWsFed;
}

std::vector<IPtr<ICertificat>> TParametresDelegationWsFed::GetCertificatsSignature() {
  platform::TPriseMutex prise(FVerrou);
  return FCertificatsSignature;
}

TypeStatutContactServeur TParametresDelegationWsFed::GetStatutMetadata() {
  platform::TPriseMutex prise(FVerrou);
  return FStatutMetadata;
}

String TParametresDelegationWsFed::GetFichierMetadata() {
  platform::TPriseMutex prise(FVerrou);
  return FFichierMetadata;
}

// Works in three steps: copy the path and address under the lock, interpret the file without it,
// then store the outcome under it. Of the record, only UrlLogin and Claims are replaced; the
// administrator's settings stay as they are.
void TParametresDelegationWsFed::ChargerMetadata() {
  String fichier;
  String url;
  {
    platform::TPriseMutex prise(FVerrou);
    fichier = FFichierMetadata;
    url = FParamAuthWsFed.URLMetadataServeur;
  }
  // Interpreting outside the lock keeps logins that read the record from waiting on the file.
  TInterpreteurMetadataWsFed::TResultatInterpretation lu = TInterpreteurMetadataWsFed::Interpreter(fichier, url);
  platform::TPriseMutex prise(FVerrou);
  FParamAuthWsFed.UrlLogin = std::move(lu.UrlLogin);
  FParamAuthWsFed.Claims = std::move(lu.Claims);
  FStatutMetadata = lu.ServeurWsFedContacte;
  FCertificatsSignature = std::move(lu.CertificatsSignature);
}

void TParametresDelegationWsFed::DemanderTelechargement(StringView AUrl) {
  const TGUID id = GetIdParametres();
  // The pool is replaced before the download is forced, so that the request uses the new address.
  // There is no null test on the manager here: callers must have made it.
  FGestionnaire->ModifierPoolUrlTelechargement(id, {String(AUrl)});
  FGestionnaire->ForcerTelechargement(id);
}

void TParametresDelegationWsFed::SetParamAuthWsFed(const TypeParamAuthWsFed& AParamAuthWsFed) {
  const String& url = AParamAuthWsFed.URLMetadataServeur;
  String ancienne;
  {
    platform::TPriseMutex prise(FVerrou);
    ancienne = FParamAuthWsFed.URLMetadataServeur;
  }
  // The manager is involved only when the address changes, so saving other settings starts no
  // download. A refused address raises before the record, the state or the manager has been
  // touched.
  if (url != ancienne) {
    VerifierUrlMetadataWsFed(url);
    if (FGestionnaire) {
      if (!url.empty()) {
        {
          platform::TPriseMutex prise(FVerrou);
          // The state is set before the request, so that a notice answering it has the last word
          // and is not overwritten by scs_EnCours.
          FStatutMetadata = scs_EnCours;
        }
        DemanderTelechargement(url);
      } else {
        FGestionnaire->ModifierPoolUrlTelechargement(GetIdParametres(), {});
      }
    }
  }
  {
    platform::TPriseMutex prise(FVerrou);
    // The record is taken whole, including the sign-in address and claims the caller passes. With
    // an address set, they stay until a later reading of the metadata; without one, the path is
    // emptied and ChargerMetadata runs at once on an empty path.
    FParamAuthWsFed = AParamAuthWsFed;
    if (!url.empty()) return;
    FFichierMetadata.clear();
  }
  ChargerMetadata();
}

// Rereads the file when the manager reports a new copy or when no path was known yet. For example,
// a first notice with AAMettreAJour false still loads the file because FFichierMetadata is empty;
// a second one finds the path filled and just sets scs_Contacte.
void TParametresDelegationWsFed::SurReponseMiseAJour(bool AAMettreAJour) {
  const String chemin = FGestionnaire ? FGestionnaire->GetCheminAUtiliser(GetIdParametres()) : String();
  bool aRelire = AAMettreAJour;
  {
    platform::TPriseMutex prise(FVerrou);
    // This test must come before the assignment below, which would hide that no copy had been
    // known.
    aRelire = aRelire || FFichierMetadata.empty();
    FFichierMetadata = chemin;
    if (!aRelire) FStatutMetadata = scs_Contacte;
  }
  if (aRelire) ChargerMetadata();
}

void TParametresDelegationWsFed::DeclarerInstanciateur(const IPtr<IMetaInfoClasse>& AMetaInfo) {
  AMetaInfo->AttacherExtension(IInstanciateur::IID,
                               Creer<TInstanciateurParametresDelegationWsFed>(ClassInfo()).Get());
}

void TParametresDelegationWsFed::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  // The common part is written first and the text second; Deserialiser reads them back in that
  // same order.
  TParametresDelegationAuthentification::Serialiser(AFormateur, AFormat);
  const TDocumentDOM document = TXMLUtils::NouveauDocumentAvecRacine(kRacineDocumentWsFed);
  GetParamAuthWsFed().SerialiserDansXml(document->ElementRacine(), false);
  AFormateur.EcrireString(TXMLUtils::DocumentEnChaine(document, false));
}

void TParametresDelegationWsFed::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TParametresDelegationAuthentification::Deserialiser(AFormateur, AFormat);
  const String texte = AFormateur.LireString();
  const TDocumentDOM document = TXMLUtils::NouveauDocument();
  // The order of the tests matters: the root is examined only after the text has loaded, and its
  // name only once it is known to exist.
  if (!document->ChargerTexte(StringVersUtf8(texte)) || document->ElementRacine().EstNul() ||
      document->ElementRacine().Nom() != StringVersUtf8(kRacineDocumentWsFed))
    throw EReadError(ChargerChaineRessource(ImplParametresDelegationWsFed_RS_DocumentWsFedIncorrect));
  // The document is decoded into a copy, so an exception raised while decoding leaves
  // FParamAuthWsFed as it was.
  TypeParamAuthWsFed lu = GetParamAuthWsFed();
  lu.DeserialiserDepuisXml(document->ElementRacine(), nullptr);
  platform::TPriseMutex prise(FVerrou);
  FParamAuthWsFed = std::move(lu);
}

bool TParametresDelegationWsFed::GetAccesInviteSansDelegation() { return GetParamAuthWsFed().AccesInviteSansWsFed; }

void TParametresDelegationWsFed::SetAccesInviteSansDelegation(bool AValeur) {
  // The single field is changed in place under the lock. Going through a copy of the record could
  // overwrite values stored by another thread in between.
  platform::TPriseMutex prise(FVerrou);
  FParamAuthWsFed.AccesInviteSansWsFed = AValeur;
}

bool TParametresDelegationWsFed::EstLoginDirect() {
  const TypeParamAuthWsFed param = GetParamAuthWsFed();
  // Both flags are required: LoginDirect without DirectToutLeTemps gives false.
  return param.LoginDirect && param.DirectToutLeTemps;
}

void TParametresDelegationWsFed::EcrireXML(const platform::TNoeudXml& ANoeud, bool AComplet) {
  TParametresDelegationAuthentification::EcrireXML(ANoeud, AComplet);
  if (AComplet) GetParamAuthWsFed().SerialiserDansXml(ANoeud, false);
}

bool TParametresDelegationWsFed::LireXML(const platform::TNoeudXml& ANoeud, int32_t AVersion) {
  const bool aReecrire = TParametresDelegationAuthentification::LireXML(ANoeud, AVersion);
  TypeParamAuthWsFed lu = GetParamAuthWsFed();
  lu.DeserialiserDepuisXml(ANoeud, nullptr);
  // The address and the entity id are copied out now because lu is moved into the record just
  // below.
  const String url = lu.URLMetadataServeur;
  const String entityId = lu.FEntityId;
  {
    platform::TPriseMutex prise(FVerrou);
    // The record has to be stored before ChargerMetadata, which takes the address from it and
    // writes the sign-in address and claims into it.
    FParamAuthWsFed = std::move(lu);
  }
  if (AVersion == 2) SetActif(TXMLUtils::ValeurBool(ANoeud, kNoeudActifWsFed, false));
  if (!entityId.empty())
    AjouterDecoration(IDecorationParametresAvecEntityId::IID, Creer<TDecorationParametresAvecEntityId>(entityId));
  // An address that is not https does not raise here, unlike in SetParamAuthWsFed: the settings
  // still load and the address stays in the record, but the manager does not receive it.
  if (!url.empty() && EstUrlHttps(url) && FGestionnaire) {
    FGestionnaire->AjouterUrlTelechargement(GetIdParametres(), url);
    // A copy the manager already holds is used at once, without waiting for a download.
    const String chemin = FGestionnaire->GetCheminAUtiliser(GetIdParametres());
    {
      platform::TPriseMutex prise(FVerrou);
      FFichierMetadata = chemin;
    }
    if (!chemin.empty()) ChargerMetadata();
  }
  return aReecrire;
}

bool TParametresDelegationWsFed::EstIdentique(const IPtr<IParametresDelegationAuthentification>& AAutre) {
  if (!TParametresDelegationAuthentification::EstIdentique(AAutre)) return false;
  const TypeParamAuthWsFed autre = ParamAuthWsFedDe(AAutre);
  const TypeParamAuthWsFed moi = GetParamAuthWsFed();
  // The sign-in address and claims read from the metadata are left out, so refreshed metadata does
  // not make two configurations differ.
  if (moi.RechercheParIdentite != autre.RechercheParIdentite || moi.LoginDirect != autre.LoginDirect ||
      moi.DirectToutLeTemps != autre.DirectToutLeTemps || moi.DirectPasDeReponse != autre.DirectPasDeReponse ||
      moi.AccesInviteSansWsFed != autre.AccesInviteSansWsFed || moi.URLMetadataServeur != autre.URLMetadataServeur ||
      moi.NamespacesAttributs != autre.NamespacesAttributs)
    return false;
  for (size_t profil = 0; profil < moi.FiltresGroupes.size(); ++profil)
    if (!MemesValeursFiltre(moi.FiltresGroupes[profil].Valeurs, autre.FiltresGroupes[profil].Valeurs)) return false;
  return true;
}

bool TParametresDelegationWsFed::Correspond(const IPtr<IParametresDelegationAuthentification>& AAutre) {
  if (!TParametresDelegationAuthentification::Correspond(AAutre)) return false;
  // Looser than EstIdentique: two configurations with the same address but different LoginDirect
  // values can correspond without being identical.
  return GetParamAuthWsFed().URLMetadataServeur == ParamAuthWsFedDe(AAutre).URLMetadataServeur;
}

void TParametresDelegationWsFed::CopierDepuis(const IPtr<IParametresDelegationAuthentification>& ASource) {
  TypeParamAuthWsFed source = ParamAuthWsFedDe(ASource);
  // The check precedes the base's copy so that a refusal leaves this object unchanged. An address
  // equal to the present one is not checked again.
  if (source.URLMetadataServeur != GetParamAuthWsFed().URLMetadataServeur)
    VerifierUrlMetadataWsFed(source.URLMetadataServeur);
  TParametresDelegationAuthentification::CopierDepuis(ASource);
  DeclarerFichierGere();
  const String url = source.URLMetadataServeur;
  {
    platform::TPriseMutex prise(FVerrou);
    FParamAuthWsFed = std::move(source);
    // The old path is forgotten so that ChargerMetadata does not read the previous address's file
    // for the new record.
    FFichierMetadata.clear();
  }
  if (!url.empty() && EstUrlHttps(url) && FGestionnaire) {
    DemanderTelechargement(url);
    const String chemin = FGestionnaire->GetCheminAUtiliser(GetIdParametres());
    // This lock ends with the block; it has to be released before ChargerMetadata, which takes the
    // same one.
    platform::TPriseMutex prise(FVerrou);
    FFichierMetadata = chemin;
  }
  ChargerMetadata();
}

void TParametresDelegationWsFed::LibererRessources() {
  // The file is withdrawn from the manager before the local copy is deleted, so that it is no
  // longer managed when it disappears.
  if (FGestionnaire) static_cast<void>(FGestionnaire->SupprimerFichier(GetIdParametres()));  // unknown: nothing to withdraw
  const std::string chemin = StringVersUtf8(GetFichierMetadata());
  // The regular-file test also keeps a path naming a folder from being deleted.
  if (chemin.empty() || !platform::EstFichierOrdinaire(chemin)) return;
  try {
    platform::SupprimerFichier(chemin);
  } catch (const platform::ErreurPlateforme&) {  // NOLINT(bugprone-empty-catch): a missing file is ignored
  }
}

void AjouterDescripteurCleWsFed(const platform::TNoeudXml& ANoeudPere, const IPtr<ICertificat>& ACertificat) {
  const platform::TNoeudXml cle = TXMLUtils::AjouterNoeudFilsNS(ANoeudPere, kEspaceNomsMetadataSaml, u"KeyDescriptor");
  // Unqualified, as the metadata schema declares it.
  TXMLUtils::AffecterAttribut(cle, u"use", u"encryption");
  const platform::TNoeudXml info = TXMLUtils::AjouterNoeudFilsNS(cle, kEspaceNomsSignatureXmlWsFed, u"KeyInfo");
  // Declared on KeyInfo, the default namespace also applies to the unprefixed X509Data and
  // X509Certificate elements inside it.
  TXMLUtils::AffecterAttribut(info, u"xmlns", kEspaceNomsSignatureXmlWsFed);
  const platform::TNoeudXml donnees = TXMLUtils::AjouterNoeudFilsNS(info, kEspaceNomsSignatureXmlWsFed, u"X509Data");
  const platform::TNoeudXml certificat =
      TXMLUtils::AjouterNoeudFilsNS(donnees, kEspaceNomsSignatureXmlWsFed, u"X509Certificate");
  // The element holds the bare base64 of the DER bytes, without PEM header or footer lines.
  TXMLUtils::AffecterTexte(certificat, TableauOctetsEnBase64(ACertificat->Contexte()->Der()));
}

void AjouterRoleDescriptorWsFed(const platform::TNoeudXml& ANoeudPere, const TypeParamAuthWsFed& AParamAuthWsFed,
                                const std::vector<String>& APointsAcces, const IPtr<ICertificat>& ACertificat) {
  const String federation = Utf8VersString(kEspaceNomsFederation200706);
  const String instance = Utf8VersString(kEspaceNomsInstanceSchema);
  const String adressage = Utf8VersString(kEspaceNomsAdressage200508);
  const String autorisation = Utf8VersString(kEspaceNomsAutorisation200706);
  const platform::TNoeudXml role = TXMLUtils::AjouterNoeudFilsNS(ANoeudPere, kEspaceNomsMetadataSaml, u"RoleDescriptor");
  // The xsi:type value below uses the fed prefix inside plain text, so the prefix must be declared
  // on this element for a reader to resolve it.
  TXMLUtils::AffecterAttribut(role, Format(u"xmlns:%0:s", String(u"fed")), federation);
  TXMLUtils::AffecterAttribut(role, u"xmlns:xsi", instance);
  TXMLUtils::AffecterAttributNS(role, instance, u"xsi:type", u"fed:ApplicationServiceType");
  TXMLUtils::AffecterAttribut(role, u"protocolSupportEnumeration", federation);

  // In the order of the WS-Federation schema: the role's key descriptor,
  // then the claims requested, then the passive requestor endpoints.
  if (ACertificat) AjouterDescripteurCleWsFed(role, ACertificat);

  // The schema wants one claim type at least in the list.
  platform::TNoeudXml demandes;
  // The list element is created at the first non-empty URI. Given an empty string and two URIs, it
  // holds two claim types; given only empty strings, no list is written.
  for (const String& uri : AParamAuthWsFed.NamespacesAttributs) {
    if (uri.empty()) continue;
    if (demandes.EstNul())
      demandes = TXMLUtils::AjouterNoeudFilsNS(role, federation, Format(u"%0:s:ClaimTypesRequested", String(u"fed")));
    const platform::TNoeudXml claim =
        TXMLUtils::AjouterNoeudFilsNS(demandes, autorisation, Format(u"%0:s:ClaimType", String(u"auth")));
    TXMLUtils::AffecterAttribut(claim, u"xmlns:auth", autorisation);
    TXMLUtils::AffecterAttribut(claim, u"Uri", uri);
    // Marked optional, a requested claim does not oblige the provider to supply it.
    TXMLUtils::AffecterAttribut(claim, u"Optional", u"true");
  }

  // Each address gets an endpoint of its own, in the order received; an empty list writes none.
  for (const String& url : APointsAcces) {
    const platform::TNoeudXml point = TXMLUtils::AjouterNoeudFilsNS(role, federation, u"fed:PassiveRequestorEndpoint");
    const platform::TNoeudXml reference =
        TXMLUtils::AjouterNoeudFilsNS(point, adressage, Format(u"%0:s:EndpointReference", String(u"a")));
    TXMLUtils::AffecterAttribut(reference, u"xmlns:a", adressage);
    const platform::TNoeudXml adresse =
        TXMLUtils::AjouterNoeudFilsNS(reference, adressage, Format(u"%0:s:Address", String(u"a")));
    TXMLUtils::AffecterTexte(adresse, url);
  }
}

void TParametresDelegationWsFed::AlimenterMetadata(const platform::TNoeudXml& ANoeudPere,
                                                   const IPtr<ICertificat>& ACertificat) {
  std::vector<String> urls;
  // The configuration's own service address, when it has that decoration, goes ahead of the
  // secondary ones and so becomes the first endpoint.
  if (const auto service =
          Interroger<IDecorationParametresAvecUrlDeService>(IPtr<IParametresDelegationAuthentification>(this)))
    urls.push_back(service->GetUrlDeService());
  if (FFournisseurUrlSecondaires)
    for (String& url : FFournisseurUrlSecondaires->GetUrls()) urls.push_back(std::move(url));
  AjouterRoleDescriptorWsFed(ANoeudPere, GetParamAuthWsFed(), urls, ACertificat);
}

}  // namespace ql
