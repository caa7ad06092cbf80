// The process-wide developer option records of the product range and their
// declarations (set names and option descriptions), including the libraries'
// record TypeOptionsLibrairies. Include this header wherever the records are
// walked by their type information. Every field listed in a record's
// DeclOptionsChamps is an option; a nested record is a group whose options
// take its name and "." before theirs.
#pragma once

#include <cstdint>

#include "framework/application/DeclOption.h"
#include "framework/application/Type_PaysDistribution.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/systeme/Type_OptionsLibrairies.h"

namespace ql {

// These declarations attach type information to the library records, which this header includes
// rather than defines. The macro takes the type, a parenthesised attribute argument, then the
// field list. The outer parentheses keep the attributes one macro argument, which matters in the
// last declaration, where a comma separates DeclNomOptions from DeclOptionsChamps. Nested records
// such as trace and xi stand in the field list but not in DeclOptionsChamps: their own
// declarations carry their options, which gives names such as trace.actif and xi.debugxi. A second
// element in an entry is the resource string that describes the option.
QL_ARTICLE_ATTRIBUTS(TypeOptionsLibrairiesTrace, (DeclOptionsChamps({{"actif"}, {"tracerblocs"}})), actif, tracerblocs)
QL_ARTICLE_ATTRIBUTS(TypeOptionsLibrairiesXi,
                     (DeclOptionsChamps({{"debugxi"},
                                         {"decalagenumeros"},
                                         {"verifximodifie"},
                                         {"verifindexes"},
                                         {"IgnoreCheckCurrent"},
                                         {"autoriseZeroDansMasqueRecherche"},
                                         {"SeuilSuppressionMultiple"}})),
                     debugxi, decalagenumeros, verifximodifie, verifindexes, IgnoreCheckCurrent,
                     autoriseZeroDansMasqueRecherche, SeuilSuppressionMultiple)
QL_ARTICLE_ATTRIBUTS(TypeOptionsLibrairiesAssertions,
                     (DeclOptionsChamps(
                         {{"OptionAssertThreadPrincipal", Type_OptionsLibrairies_RS_OptionAssertThreadPrincipal},
                          {"OptionAssertAutreThread", Type_OptionsLibrairies_RS_OptionAssertAutreThread}})),
                     OptionAssertThreadPrincipal, OptionAssertAutreThread)
QL_ARTICLE_ATTRIBUTS(TypeOptionsLibrairiesNetBase,
                     (DeclOptionsChamps({{"affichageTrace"},
                                         {"verificationpostlecture"},
                                         {"boitechecktransactionclient"},
                                         {"NouvelleBaseCommeExemple"},
                                         {"VerifierDechiffrementALaLecture"},
                                         {"SecretAnciensFichiers"}})),
                     affichageTrace, verificationpostlecture, boitechecktransactionclient, NouvelleBaseCommeExemple,
                     VerifierDechiffrementALaLecture, SecretAnciensFichiers)
QL_ARTICLE_ATTRIBUTS(TypeOptionsLibrairiesDatabase, (DeclOptionsChamps({{"coutVerificateurs"}})), coutVerificateurs)
QL_ARTICLE_ATTRIBUTS(TypeOptionsLibrairiesResultatBase,
                     (DeclOptionsChamps({{"tracer"}, {"tracerpileappel"}, {"profondeurpileappels"}})), tracer,
                     tracerpileappel, profondeurpileappels)
QL_ARTICLE_ATTRIBUTS(TypeOptionsLibrairiesServeurHttp, (DeclOptionsChamps({{"ActiverKeepAlive"}})), ActiverKeepAlive)
QL_ARTICLE_ATTRIBUTS(TypeOptionsLibrairiesReseau,
                     (DeclOptionsChamps({{"TaillePaquetsFlux"},
                                         {"TraceChargementBase"},
                                         {"TraceFormatEchangeServeur"},
                                         {"TraceFormatEchangeClient"}})),
                     TaillePaquetsFlux, TraceChargementBase, TraceFormatEchangeServeur, TraceFormatEchangeClient)
QL_ARTICLE_ATTRIBUTS(TypeOptionsLibrairiesInterlocuteur, (DeclOptionsChamps({{"DelaiAttenteMax"}})), DelaiAttenteMax)
QL_ARTICLE_ATTRIBUTS(
    TypeOptionsLibrairiesGestionTransfertFlux,
    (DeclOptionsChamps({{"CalculEmpreinteFluxComplet"}, {"OptimisationCacheActivee"}, {"TraceCalculFluxMinimal"}})),
    CalculEmpreinteFluxComplet, OptimisationCacheActivee, TraceCalculFluxMinimal)
QL_ARTICLE_ATTRIBUTS(TypeOptionsLibrairiesGuiQuorlane,
                     (DeclOptionsChamps({{"DelaiEditabiliteDoubleClicMultilignes"},
                                         {"CheckCtrlOngletsEtAffichagesActivate"}})),
                     DelaiEditabiliteDoubleClicMultilignes, CheckCtrlOngletsEtAffichagesActivate)
QL_ARTICLE_ATTRIBUTS(TypeOptionsLibrairiesServiceWeb, (DeclOptionsChamps({{"ValiderRequetes"}, {"ValiderReponses"}})),
                     ValiderRequetes, ValiderReponses)
QL_ARTICLE_ATTRIBUTS(TypeOptionsLibrairiesGestionThemesVCL,
                     (DeclOptionsChamps({{"themeactif"}, {"chargementdepuisfichier"}, {"fichier"}, {"ModeSombre"}})),
                     themeactif, chargementdepuisfichier, fichier, ModeSombre)
QL_ARTICLE_ATTRIBUTS(TypeOptionsLibrairiesSuggestionSaisieFormatRNVP, (DeclOptionsChamps({{"Afficher"}})), Afficher)
QL_ARTICLE_ATTRIBUTS(TypeOptionsLibrairiesGestionDeconnexions, (DeclOptionsChamps({{"ActiverTraces"}})), ActiverTraces)
QL_ARTICLE_ATTRIBUTS(TypeOptionsLibrairiesCertificatsRessources,
                     (DeclOptionsChamps({{"MotDePasseConteneurs"},
                                         {"ConteneurCertificatAutoTest"},
                                         {"CertificatPubEmploye"},
                                         {"CleChiffrementSansCertificat"},
                                         {"CleReponseConsoleSansMotDePasse"},
                                         {"CleProtectionCRCRessources"},
                                         {"CleFichiersMisAJour"},
                                         {"VecteurFichiersMisAJour"}})),
                     MotDePasseConteneurs, ConteneurCertificatAutoTest, CertificatPubEmploye,
                     CleChiffrementSansCertificat, CleReponseConsoleSansMotDePasse, CleProtectionCRCRessources,
                     CleFichiersMisAJour, VecteurFichiersMisAJour)
QL_ARTICLE_ATTRIBUTS(TypeOptionsLibrairies,
                     (DeclNomOptions(Type_OptionsLibrairies_RS_NomOptions),
                      DeclOptionsChamps({{"debug"},
                                         {"ComparaisonsParIcu", Type_OptionsLibrairies_RS_ComparaisonsParIcu},
                                         {"TolererInenxistenceJetonLogin"},
                                         {"AffichagesToujoursVisibles"},
                                         {"EspionStructureIndex"},
                                         {"TempsRalentissementArretServiceWindows"},
                                         {"ControlerDureeValiditeCodeTemporel"},
                                         {"AutoriserParseurListeAutomatique"},
                                         {"ForcerParseurListeAutomatique"},
                                         {"DemarrerSurPlusPetitEcran"}})),
                     debug, trace, xi, assertions, netbase, database, resultatbase, serveurhttp, reseau, Interlocuteur,
                     GestionTransfertFlux, GuiQuorlane, ServiceWeb, ComparaisonsParIcu, TolererInenxistenceJetonLogin,
                     AffichagesToujoursVisibles, EspionStructureIndex, TempsRalentissementArretServiceWindows,
                     ControlerDureeValiditeCodeTemporel, GestionThemesVCL, SuggestionSaisieFormatRNVP,
                     AutoriserParseurListeAutomatique, ForcerParseurListeAutomatique, GestionDeconnexions,
                     DemarrerSurPlusPetitEcran, certificatsressources, EspionStructureQuorlane)

QL_RESOURCESTRING(Type_OptionsCommunProduits_RS_NomOptions, u"Options CommunProduits")
QL_RESOURCESTRING(Type_OptionsCommunProduits_RS_NomOptionsFichiersInternet, u"Options CommunProduits Fichiers Internet")

// The enumerations of the product range's options, with the one value each
// that the options take by default.
QL_ENUMERATION(TypeServeurApiMaileva, osm_Production)
QL_ENUMERATION(TypeNiveauTraceApi, ont_Mini)
QL_ENUMERATION(TypeSimulationAccidentCloud, cAccidentCloudAucun)
QL_ENUMERATION(TypeServeurApiCPRO, urlcpro_Production)

// A test address and its switch.
struct TypeOptionsCommunProduitsUrlTest {
  // The switch and the address are set separately: giving urltest a value does not raise
  // urltestactive, and raising the switch does not fill in the address. An options file that
  // redirects a service therefore has to set both.
  bool urltestactive = false;
  String urltest;
};

// A test address and its switch.
struct TypeOptionsCommunProduitsUrlActive {
  // Same pair as in TypeOptionsCommunProduitsUrlTest but under other field names, so the options
  // end in ".urlactive" and ".url" here and in ".urltestactive" and ".urltest" there. The two
  // types are unrelated for the compiler, and one cannot be passed for the other.
  bool urlactive = false;
  String url;
};

// Group tracetacheauto of the product options. It mixes a plain switch with two integer levels, so
// the three fields cannot be handled alike: setting a level to 0 is a change from its default,
// while compactagebase is already false.
struct TypeOptionsCommunProduitsTraceTacheAuto {
  bool compactagebase = false;
  // Both levels start at 1, not 0, and are independent: tracetacheauto.niveauarchivagebase can
  // change while tracetacheauto.niveausauvegardebase stays at 1. The record sets no upper or lower
  // bound.
  int32_t niveauarchivagebase = 1;
  int32_t niveausauvegardebase = 1;
};

// The SMS gateway; the test server is off and has no address by default.
struct TypeOptionsCommunProduitsSMS {
  // EnvoiServeur and Envoyer are two separate switches, both on by default. Clearing one leaves
  // the other true, so code that reads this group has to test the one it means.
  bool EnvoiServeur = true;
  bool Envoyer = true;
  bool TracerEnvoi = false;
  bool TracerReponse = false;
  // ModeTest is stored apart from the server name, port and root below. Filling those in does not
  // turn the test mode on, and turning it on does not supply them.
  bool ModeTest = false;
  String NomServeurTest;
  // 443 is the standard HTTPS port. The field is a plain int32_t, wider than the 16 bits of a TCP
  // port, so the record itself does not hold the value within 1 to 65535.
  int32_t PortServeurTest = 443;
  String RacineServeurTest;
  // Two packet sizes are kept, 100 here and 50 for NbSMSIDEnvoyesParPaquet. Neither is computed
  // from the other, so raising this one to 200 leaves the second at 50. Both are signed, and the
  // record does not exclude zero or a negative number.
  int32_t NbSMSEnvoyesParPaquet = 100;
  int32_t NbSMSIDEnvoyesParPaquet = 50;
  bool RappelsParSMSSansVerifDate = false;
};

// The library options also have a group called serveurhttp, of another type, with ActiverKeepAlive
// as its option. The prefix "serveurhttp." thus occurs in two records, and only the record being
// walked tells which group is meant: serveurhttp.TracesThreadEcoute belongs to this one.
struct TypeOptionsCommunProduitsServeurHttp {
  bool TracesThreadEcoute = false;
  bool SddlListeReservationsUrl = false;
};

// Group sauvegardeserveur, two independent switches that start off. The field names are all in
// lower case, unlike those of most groups here, and the option names repeat them exactly, as in
// sauvegardeserveur.enminutes.
struct TypeOptionsCommunProduitsSauvegardeServeur {
  bool autorisermodenormalcontextesavbaseclient = false;
  bool enminutes = false;
};

// A record with a single field still forms a group, so its option is named
// TestsCharge.SeuilValidationME and not SeuilValidationME. Moving the field up into
// TypeOptionsCommunProduits would change that name.
struct TypeOptionsCommunProduitsTestsCharge {
  int32_t SeuilValidationME = 0;
};

// Group ApiMaileva. It combines an enumerated server choice, a test address, three switches and a
// trace level, all independent in storage.
struct TypeOptionsCommunProduitsApiMaileva {
  // The enumeration has a single value, so the declared choices offer only osm_Production.
  TypeServeurApiMaileva serveurAPIMaileva = osm_Production;
  // Unlike the address of TypeOptionsCommunProduitsUrlTest, this one has no urltestactive beside
  // it, so the record holds no separate flag saying whether the address is to be used.
  String urltest;
  bool Archivage = false;
  // AfficherFonctionnalite and EnvoyerAMaileva are both on by default and are not tied together:
  // clearing the first leaves EnvoyerAMaileva true, and the reverse. Archivage, just above, starts
  // off.
  bool AfficherFonctionnalite = true;
  bool EnvoyerAMaileva = true;
  TypeNiveauTraceApi NiveauTrace = ont_Mini;
};

// Group Impression. Its five switches start off and only NbMaxEMails has a non-zero default, so an
// untouched record asks for none of the traces, exports or import variants its switches name.
struct TypeOptionsCommunProduitsImpression {
  bool TraceCadre = false;
  bool TraceRectCanvas = false;
  bool ExportMdPDebug = false;
  bool ImportONDECorrection = false;
  bool ImportExportTest = false;
  // The one numeric option of the group. It is signed and not range-checked in the record: 50 is a
  // starting value that an option can replace, not a constant to rely on elsewhere.
  int32_t NbMaxEMails = 50;
};

// Two addresses without any switch. The short name url causes no clash with the url of other
// groups, because the full option name is SiteWebStatistiquesHeberges.url.
struct TypeOptionsCommunProduitsSiteWebStatistiquesHeberges {
  String url;
  String urlServiceClientCAS;
};

// Holds a path only, with no switch beside it. The option is reached as
// KiosquesRessourcesNumeriques.RepertoirePersistanceXMLCatalogueClient, so the group name is part
// of what an options file must spell.
struct TypeOptionsCommunProduitsKiosquesRessourcesNumeriques {
  String RepertoirePersistanceXMLCatalogueClient;
};

// Repeats the switch and address of TypeOptionsCommunProduitsUrlTest and adds a recipient. It does
// not derive from that type, so a field added there does not appear here, and this record needs
// its own declaration below.
struct TypeOptionsCommunProduitsCourrierAssistance {
  bool urltestactive = false;
  String urltest;
  // The recipient is not covered by the name of urltestactive, and the record does not link the
  // two: each can be set while the other keeps its default.
  String emaildestinataire;
};

// Used twice, for DemandeAccesETS and DemandeAccesForum, so a change of default here affects both
// groups. Each instance still keeps its own values: clearing DemandeAccesETS.actif leaves
// DemandeAccesForum.actif true.
struct TypeOptionsCommunProduitsDemandeAcces {
  // Two switches with opposite defaults: actif is on, while urlactive, which goes with url, is
  // off. Mixing them up would invert the starting state, so test actif for the group itself and
  // urlactive for its address.
  bool actif = true;
  bool urlactive = false;
  String url;
};

// Group ServeurCAS, a single integer that starts at 30. The type carries no unit, so any code that
// uses the value has to agree with its other users on one.
struct TypeOptionsCommunProduitsServeurCAS {
  int32_t DureeVieTicketService = 30;
};

// Group ClientCASTest. The declaration is off by default although the partner name is already
// filled in, so a non-empty nompartenaire does not mean that the test client is active:
// declarationactive is the field that says so.
struct TypeOptionsCommunProduitsClientCASTest {
  bool declarationactive = false;
  String urlservice;
  // The default text is the same as the name of the group's field in TypeOptionsCommunProduits,
  // but nothing ties them together: renaming the field would leave this value as it is.
  String nompartenaire = u"ClientCASTest";
};

// The same switch and address pattern as TypeOptionsCommunProduitsUrlTest, with names in "dev"
// instead of "test". The options are GestionAppelAideEnLigne.urldevactive and
// GestionAppelAideEnLigne.urldev.
struct TypeOptionsCommunProduitsGestionAppelAideEnLigne {
  bool urldevactive = false;
  String urldev;
};

// Serves NotifAdressesServeursConstatees and RechercheAdressesServeurs. It is close to
// TypeOptionsCommunProduitsDemandeAcces, but the main switch is spelled active here and actif
// there, and the address pair is urltestactive and urltest. Copying option names from one kind of
// group to the other therefore gives names that do not exist.
struct TypeOptionsCommunProduitsServiceActifUrlTest {
  // On by default, while the test address switch just below is off. Clearing active does not reset
  // urltestactive, so the two can disagree and code has to decide which it tests first.
  bool active = true;
  bool urltestactive = false;
  String urltest;
};

// Group ApiNotifMail, again a switch and its address, with "unsub" inside both names:
// ApiNotifMail.urlunsubtestactive and ApiNotifMail.urlunsubtest.
struct TypeOptionsCommunProduitsApiNotifMail {
  bool urlunsubtestactive = false;
  String urlunsubtest;
};

// Group NotifPushMobile. The switch and the number are independent: changing frequence does not
// raise envoiRapide, and raising envoiRapide leaves frequence at 1.
struct TypeOptionsCommunProduitsNotifPushMobile {
  bool envoiRapide = false;
  // Starts at 1, so code that divides by it works with the default. The record does not exclude 0,
  // which a reader that divides would have to handle itself.
  int32_t frequence = 1;
};

// Group RecuperationDonneesARD. Activer starts on and UtiliserPartenaireTest off, so a default
// record is active without selecting the test partner. Activer is the spelling here, not actif or
// active as in other groups.
struct TypeOptionsCommunProduitsRecuperationDonneesARD {
  bool Activer = true;
  bool UtiliserPartenaireTest = false;
};

// Group ConsulationEmailEnvoye. The first two switches start off and the last two on, so a blanket
// reset to false would not restore the defaults. Copy the group from the default constant instead.
struct TypeOptionsCommunProduitsConsulationEmailEnvoye {
  bool UtiliseHtmlViewerPourVisuEmailEnvoye = false;
  bool UtiliseFauxStatutsPourVisuEmailEnvoye = false;
  bool AfficheBoutonListeDestUniquementSiNecessaire = true;
  bool AfficheColonnePieceJointe = true;
};

// Group Cloud. It shows that an enumeration is listed in DeclOptionsChamps exactly like a Boolean:
// the type information of the field tells a walker how to treat it.
struct TypeOptionsCommunProduitsCloud {
  bool TraceDetailleeApi = false;
  // The enumeration declares one value, cAccidentCloudAucun, so the default is also the only named
  // choice. A new value has to be added to the enumeration before this option can select it.
  TypeSimulationAccidentCloud SimulerAccident = cAccidentCloudAucun;
};

// Group PersonnalisationBasesExemples. Giving MesBasesExemples a value does not set
// IgnorerBasesOfficielles: an options file that wants both effects has to name both options.
struct TypeOptionsCommunProduitsPersonnalisationBasesExemples {
  String MesBasesExemples;
  bool IgnorerBasesOfficielles = false;
  // The leading "L" is part of the option name, PersonnalisationBasesExemples.LRepertoireSaveAs.
  // Dropping it in the field, the DeclOptionsChamps entry and the field list would rename the
  // option.
  String LRepertoireSaveAs;
};

// Group HubDelegationAuthentification. The production flag and the test flag are separate
// Booleans, so four combinations can be stored, including both true. By default serveurProduction
// is true and urltestactive false.
struct TypeOptionsCommunProduitsHubDelegationAuthentification {
  // Turning urltestactive on does not clear this flag. To leave production for a test address, an
  // options file has to set serveurProduction to false as well if the reading code tests it first.
  bool serveurProduction = true;
  bool urltestactive = false;
  String urltestconfiance;
};

// Group AideContextuelleDyn. Its address is spelled Url with a capital, while its switch is
// urltestactive: the name differs from both the url and the urltest of the other groups.
struct TypeOptionsCommunProduitsAideContextuelleDyn {
  // A set-valued option, listed in DeclOptionsChamps like the scalar ones. It has no initialiser
  // here, so it starts as the default constructor of TSetOf leaves it, and the countries have to
  // come from whoever fills in the options.
  TSetOf<TypePaysDistribution> PaysDistributionActifs;
  bool urltestactive = false;
  String Url;
  // Kept as an ordinary String option, so code that walks the record by its type information also
  // meets this key and its value. Bear that in mind before printing or tracing the whole record.
  String ApiKey;
};

// A test video-conference server. No shared secret is built in: Cle is empty
// until a developer's options file gives one.
struct TypeOptionsCommunProduitsVisioBigBlueButton {
  // The flag is not derived from UrlAPI or Cle. Supplying both leaves the group inactive until
  // Active is set as well.
  bool Active = false;
  String UrlAPI;
  String Cle;
  bool TraceBasNiveauActive = false;
};

// Group ApiCPRO. The server is chosen by an enumeration and there is no address field, unlike
// ApiMaileva, which has both.
struct TypeOptionsCommunProduitsApiCPRO {
  // urlcpro_Production is the single declared value. Despite its name, the field holds an
  // enumerator and not text, so an address cannot be stored in it.
  TypeServeurApiCPRO urlApiCPRO = urlcpro_Production;
  bool TracerEchangeCPROJournauxRest = false;
};

// Has the same fields as the start of TypeOptionsCommunProduitsVisioBigBlueButton but no key. Its
// one use is the group ApiDemandeAutorisationAssitanceTest, whose options end in .Active and
// .UrlAPI with capitals.
struct TypeOptionsCommunProduitsApiTest {
  bool Active = false;
  String UrlAPI;
};

// The options shared by the products of the range: mostly switches of test
// endpoints, all off, with no address of the maker's services, no mailbox and
// no secret built in.
struct TypeOptionsCommunProduits {
  // A direct field, so its option is plain "debug" with no prefix. TypeOptionsLibrairies has an
  // option of the same name: the two are separate values in separate records, and setting one does
  // not set the other.
  bool debug = false;
  bool autoriserlancementserveursansservicent = false;
  // The group prefix is the name of the field, not of its type, as in
  // tracetacheauto.compactagebase. Renaming a nested field therefore renames all the options below
  // it.
  TypeOptionsCommunProduitsTraceTacheAuto tracetacheauto;
  // Five groups of one type, told apart by prefix alone: demandeexportsts.urltest and
  // demandeexportent.urltest are different options. Each has its own switch, so redirecting one
  // service leaves the other four as they were.
  TypeOptionsCommunProduitsUrlTest demandeexportsts;
  TypeOptionsCommunProduitsUrlTest demandeexportent;
  TypeOptionsCommunProduitsUrlTest demandeAutorisationCommunication;
  TypeOptionsCommunProduitsUrlTest demandeactivationnotification;
  TypeOptionsCommunProduitsUrlTest infosdynserviceweb;
  // From here to RapportErreurTest the groups use the other pair of names, for example
  // EspaceClientTest.urlactive. Writing EspaceClientTest.urltestactive would name no declared
  // option.
  TypeOptionsCommunProduitsUrlActive EspaceClientTest;
  TypeOptionsCommunProduitsUrlActive DemandeRappelTelephoniqueTest;
  TypeOptionsCommunProduitsUrlActive DemandeAccesSecurisePageProfil;
  TypeOptionsCommunProduitsUrlActive PropositionAmeliorationTest;
  TypeOptionsCommunProduitsUrlActive RapportErreurTest;
  TypeOptionsCommunProduitsSMS SMS;
  // On by default, unlike debug and autoriserlancementserveursansservicent above. BackupAutoActif
  // and ControlerPays below also start true, so a zero-filled record is not equivalent to the
  // default one.
  bool VerifRegistreMenuQuorlane = true;
  TypeOptionsCommunProduitsServeurHttp serveurhttp;
  TypeOptionsCommunProduitsSauvegardeServeur sauvegardeserveur;
  bool CandidateRelease = false;
  String UrlExportAutoHebergement;
  bool BackupAutoActif = true;
  bool ControlerPays = true;
  bool MontrerErreurCalculMoyenne = false;
  // A group placed among scalar fields. Position does not matter for its name: what makes it a
  // group is that its type is a record with a declaration of its own.
  TypeOptionsCommunProduitsTestsCharge TestsCharge;
  TypeOptionsCommunProduitsApiMaileva ApiMaileva;
  TypeOptionsCommunProduitsImpression Impression;
  TypeOptionsCommunProduitsSiteWebStatistiquesHeberges SiteWebStatistiquesHeberges;
  bool ModeDemoServeurHTTP = false;
  bool ActiverDelegationsAuthentificationItalien = false;
  TypeOptionsCommunProduitsKiosquesRessourcesNumeriques KiosquesRessourcesNumeriques;
  bool CreerUneCopieDesParamsUsrAuFormatXML = false;
  TypeOptionsCommunProduitsCourrierAssistance CourrierAssistance;
  // Two instances of one type, each starting with actif true. Options name the instance, so
  // DemandeAccesETS.url and DemandeAccesForum.url are set separately.
  TypeOptionsCommunProduitsDemandeAcces DemandeAccesETS;
  TypeOptionsCommunProduitsDemandeAcces DemandeAccesForum;
  TypeOptionsCommunProduitsServeurCAS ServeurCAS;
  TypeOptionsCommunProduitsClientCASTest ClientCASTest;
  TypeOptionsCommunProduitsGestionAppelAideEnLigne GestionAppelAideEnLigne;
  // Both groups start with active true and urltestactive false. Disabling the two takes two
  // options, NotifAdressesServeursConstatees.active and RechercheAdressesServeurs.active.
  TypeOptionsCommunProduitsServiceActifUrlTest NotifAdressesServeursConstatees;
  TypeOptionsCommunProduitsServiceActifUrlTest RechercheAdressesServeurs;
  TypeOptionsCommunProduitsApiNotifMail ApiNotifMail;
  TypeOptionsCommunProduitsNotifPushMobile NotifPushMobile;
  // Same type as the five request groups near the top, so its options are
  // WebServiceRGPD.urltestactive and WebServiceRGPD.urltest.
  TypeOptionsCommunProduitsUrlTest WebServiceRGPD;
  bool PublicationPhotoNonAutorise_Forcer = false;
  TypeOptionsCommunProduitsRecuperationDonneesARD RecuperationDonneesARD;
  // A direct integer option that starts at 15. Its name and type give no unit, unlike the
  // durations that follow, whose comments do.
  int32_t TemporisationCourrierSmtpARetenter = 15;
  // Minutes during which a user's PIN (or PIN reset code) is no longer
  // checked after three wrong ones in a row.
  int32_t DureeVerrouillageCodePIN = 15;
  // The largest user-base file, in MiB, that the console may have the
  // controller import or put in place of its base (1 to 256).
  int32_t TailleMaxFichierImportUtilisateursMo = 256;
  // Seconds by which the clocks of a SAML identity provider and ours may
  // differ when a response's validity times are checked (0 to 3600).
  int32_t DecalageHorlogeSamlSecondes = 180;
  // Minutes after which a login token of the sent-mail base that was not
  // used is withdrawn (at least 1).
  int32_t DureeVieJetonLoginBBEE = 60;
  // The hour of the day (0 to 23) the controller purges the expired
  // application notifications of its user base.
  int32_t HeurePurgeNotificationsApplicatives = 3;
  // The spelling ConsulationEmailEnvoye forms the option prefix. Correcting it in the field would
  // change the names of the group's four options, so existing options files would no longer match.
  TypeOptionsCommunProduitsConsulationEmailEnvoye ConsulationEmailEnvoye;
  bool SimulerMajDisponible = false;
  bool ActiverTraceBlacklistage = false;
  int32_t IdentUtilisateurSimuleConsoleHebergement = 0;
  bool NotificationsTest = false;
  bool AideEnLigneTest = false;
  TypeOptionsCommunProduitsCloud Cloud;
  TypeOptionsCommunProduitsPersonnalisationBasesExemples PersonnalisationBasesExemples;
  bool TracesSessionsUtilisateurs = false;
  bool TracesJetonWsFed = false;
  TypeOptionsCommunProduitsHubDelegationAuthentification HubDelegationAuthentification;
  // An address held directly in the record, so it is listed in DeclOptionsChamps and has neither a
  // group prefix nor a switch of its own.
  String UrlPasserelleNavigateur;
  TypeOptionsCommunProduitsAideContextuelleDyn AideContextuelleDyn;
  TypeOptionsCommunProduitsVisioBigBlueButton VisioBigBlueButton;
  TypeOptionsCommunProduitsApiCPRO ApiCPRO;
  bool ToujoursAutoriserSuppressionArchSauvPourVMFormation = false;
  TypeOptionsCommunProduitsApiTest ApiDemandeAutorisationAssitanceTest;
  // Worded as a negative: false, the default, means that no deactivation is requested. A test of
  // this option has to be inverted to ask whether the cache is wanted.
  bool DesactiverCacheBase = false;
  // An enumeration held directly, although its name resembles the groups ApiMaileva and ApiCPRO.
  // It is therefore an option by itself, named ApiEmargement with nothing after it, and has to
  // stay in DeclOptionsChamps.
  TypeNiveauTraceApi ApiEmargement = ont_Mini;
  // Seconds during which the user a CAS ticket validation identified for a
  // caller may be logged in by that caller's CAS challenge (1 to 3600).
  int32_t DureeValiditeIdentificationCasSecondes = 300;
  // Seconds during which a SAML authentication request the controller
  // issued may be answered (60 to 3600).
  int32_t DureeDemandeSamlSecondes = 600;
  // The folder every destination of the hosting statistics export must lie
  // within (an absolute path); empty: "Export" under the data root.
  String RacineExportStatistiquesHebergement;
};

// Group Offuscateur of the web file options. The script and stylesheet switches are separate, and
// so are the four removal switches: setting Offuscateur.SupprimerCommentaires does not raise
// Offuscateur.ActiverOffuscateurJs.
struct TypeOptionsCommunProduitsFichiersInternetOffuscateur {
  bool ActiverOffuscateurJs = false;
  bool ActiverOffuscateurCss = false;
  bool SupprimerCommentaires = false;
  bool SupprimerCaracteresInutile = false;
  bool SupprimerAssert = false;
  bool SupprimerZonesDebug = false;
};

// Group TelechargementRessources. ConfigurationTestLocal starts off while the image folder already
// has a value, so the presence of that value does not show that the local configuration is in use.
struct TypeOptionsCommunProduitsFichiersInternetTelechargementRessources {
  bool ConfigurationTestLocal = false;
  String UrlTelechargementServeurLocal;
  // The one text field of this record with an initialiser. It is a relative name, and the record
  // does not join it to UrlTelechargementServeurLocal: combining the two is left to the code that
  // reads them.
  String RepertoireImagesServeurLocal = u"images";
  bool FichierDeclaratifDev = false;
};

// The options of the products' web files.
struct TypeOptionsCommunProduitsFichiersInternet {
  // The only number among the direct fields of this record. Neither name nor type gives its unit,
  // and the record puts no bound on it.
  int32_t DureeVieMaxPolling = 120;
  // The three switches from here to ActiverLectureRessource start on, and the direct switches
  // after them start off. Default behaviour thus needs these three to be true, and a record
  // cleared to false would differ from it.
  bool ActiverRegroupementJS = true;
  bool ActiverRegroupementCss = true;
  bool ActiverLectureRessource = true;
  bool InclureFichiersDebug = false;
  bool ActualisationProjetSurRechargement = false;
  bool GenererCodeProtege = false;
  bool CompilationTSDemarrage = false;
  bool AvecNumeroRepertoireUrlJS = false;
  bool DebugMappingTS = false;
  // Another negative switch: at false it asks for no deactivation, so the default keeps whatever
  // disconnection the reading code performs when the browser is closed.
  bool DesactiverDeconnexionSurFermetureNav = false;
  // The two nested records come last and add their field names as prefixes, giving
  // Offuscateur.SupprimerAssert and TelechargementRessources.FichierDeclaratifDev.
  TypeOptionsCommunProduitsFichiersInternetOffuscateur Offuscateur;
  TypeOptionsCommunProduitsFichiersInternetTelechargementRessources TelechargementRessources;
};

// The declarations repeat the structs above and have to be kept in step by hand. A new scalar
// field goes in three places: the struct, DeclOptionsChamps as a quoted name, and the field list
// after it. A new nested record goes in the struct and the field list only, and needs its own
// declaration, as TypeOptionsCommunProduitsSMS has for the field SMS; its ModeTest then reads
// SMS.ModeTest. The lists follow the order of the struct members, which makes a forgotten field
// easier to spot.
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsUrlTest, (DeclOptionsChamps({{"urltestactive"}, {"urltest"}})),
                     urltestactive, urltest)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsUrlActive, (DeclOptionsChamps({{"urlactive"}, {"url"}})), urlactive, url)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsTraceTacheAuto,
                     (DeclOptionsChamps({{"compactagebase"}, {"niveauarchivagebase"}, {"niveausauvegardebase"}})),
                     compactagebase, niveauarchivagebase, niveausauvegardebase)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsSMS,
                     (DeclOptionsChamps({{"EnvoiServeur"},
                                         {"Envoyer"},
                                         {"TracerEnvoi"},
                                         {"TracerReponse"},
                                         {"ModeTest"},
                                         {"NomServeurTest"},
                                         {"PortServeurTest"},
                                         {"RacineServeurTest"},
                                         {"NbSMSEnvoyesParPaquet"},
                                         {"NbSMSIDEnvoyesParPaquet"},
                                         {"RappelsParSMSSansVerifDate"}})),
                     EnvoiServeur, Envoyer, TracerEnvoi, TracerReponse, ModeTest, NomServeurTest, PortServeurTest,
                     RacineServeurTest, NbSMSEnvoyesParPaquet, NbSMSIDEnvoyesParPaquet, RappelsParSMSSansVerifDate)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsServeurHttp,
                     (DeclOptionsChamps({{"TracesThreadEcoute"}, {"SddlListeReservationsUrl"}})), TracesThreadEcoute,
                     SddlListeReservationsUrl)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsSauvegardeServeur,
                     (DeclOptionsChamps({{"autorisermodenormalcontextesavbaseclient"}, {"enminutes"}})),
                     autorisermodenormalcontextesavbaseclient, enminutes)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsTestsCharge, (DeclOptionsChamps({{"SeuilValidationME"}})),
                     SeuilValidationME)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsApiMaileva,
                     (DeclOptionsChamps({{"serveurAPIMaileva"},
                                         {"urltest"},
                                         {"Archivage"},
                                         {"AfficherFonctionnalite"},
                                         {"EnvoyerAMaileva"},
                                         {"NiveauTrace"}})),
                     serveurAPIMaileva, urltest, Archivage, AfficherFonctionnalite, EnvoyerAMaileva, NiveauTrace)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsImpression,
                     (DeclOptionsChamps({{"TraceCadre"},
                                         {"TraceRectCanvas"},
                                         {"ExportMdPDebug"},
                                         {"ImportONDECorrection"},
                                         {"ImportExportTest"},
                                         {"NbMaxEMails"}})),
                     TraceCadre, TraceRectCanvas, ExportMdPDebug, ImportONDECorrection, ImportExportTest, NbMaxEMails)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsSiteWebStatistiquesHeberges,
                     (DeclOptionsChamps({{"url"}, {"urlServiceClientCAS"}})), url, urlServiceClientCAS)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsKiosquesRessourcesNumeriques,
                     (DeclOptionsChamps({{"RepertoirePersistanceXMLCatalogueClient"}})),
                     RepertoirePersistanceXMLCatalogueClient)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsCourrierAssistance,
                     (DeclOptionsChamps({{"urltestactive"}, {"urltest"}, {"emaildestinataire"}})), urltestactive,
                     urltest, emaildestinataire)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsDemandeAcces, (DeclOptionsChamps({{"actif"}, {"urlactive"}, {"url"}})),
                     actif, urlactive, url)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsServeurCAS, (DeclOptionsChamps({{"DureeVieTicketService"}})),
                     DureeVieTicketService)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsClientCASTest,
                     (DeclOptionsChamps({{"declarationactive"}, {"urlservice"}, {"nompartenaire"}})), declarationactive,
                     urlservice, nompartenaire)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsGestionAppelAideEnLigne,
                     (DeclOptionsChamps({{"urldevactive"}, {"urldev"}})), urldevactive, urldev)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsServiceActifUrlTest,
                     (DeclOptionsChamps({{"active"}, {"urltestactive"}, {"urltest"}})), active, urltestactive, urltest)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsApiNotifMail,
                     (DeclOptionsChamps({{"urlunsubtestactive"}, {"urlunsubtest"}})), urlunsubtestactive, urlunsubtest)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsNotifPushMobile, (DeclOptionsChamps({{"envoiRapide"}, {"frequence"}})),
                     envoiRapide, frequence)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsRecuperationDonneesARD,
                     (DeclOptionsChamps({{"Activer"}, {"UtiliserPartenaireTest"}})), Activer, UtiliserPartenaireTest)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsConsulationEmailEnvoye,
                     (DeclOptionsChamps({{"UtiliseHtmlViewerPourVisuEmailEnvoye"},
                                         {"UtiliseFauxStatutsPourVisuEmailEnvoye"},
                                         {"AfficheBoutonListeDestUniquementSiNecessaire"},
                                         {"AfficheColonnePieceJointe"}})),
                     UtiliseHtmlViewerPourVisuEmailEnvoye, UtiliseFauxStatutsPourVisuEmailEnvoye,
                     AfficheBoutonListeDestUniquementSiNecessaire, AfficheColonnePieceJointe)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsCloud, (DeclOptionsChamps({{"TraceDetailleeApi"}, {"SimulerAccident"}})),
                     TraceDetailleeApi, SimulerAccident)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsPersonnalisationBasesExemples,
                     (DeclOptionsChamps({{"MesBasesExemples"}, {"IgnorerBasesOfficielles"}, {"LRepertoireSaveAs"}})),
                     MesBasesExemples, IgnorerBasesOfficielles, LRepertoireSaveAs)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsHubDelegationAuthentification,
                     (DeclOptionsChamps({{"serveurProduction"}, {"urltestactive"}, {"urltestconfiance"}})),
                     serveurProduction, urltestactive, urltestconfiance)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsAideContextuelleDyn,
                     (DeclOptionsChamps({{"PaysDistributionActifs"}, {"urltestactive"}, {"Url"}, {"ApiKey"}})),
                     PaysDistributionActifs, urltestactive, Url, ApiKey)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsVisioBigBlueButton,
                     (DeclOptionsChamps({{"Active"}, {"UrlAPI"}, {"Cle"}, {"TraceBasNiveauActive"}})), Active, UrlAPI,
                     Cle, TraceBasNiveauActive)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsApiCPRO,
                     (DeclOptionsChamps({{"urlApiCPRO"}, {"TracerEchangeCPROJournauxRest"}})), urlApiCPRO,
                     TracerEchangeCPROJournauxRest)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsApiTest, (DeclOptionsChamps({{"Active"}, {"UrlAPI"}})), Active, UrlAPI)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduits,
                     (DeclNomOptions(Type_OptionsCommunProduits_RS_NomOptions),
                      DeclOptionsChamps({{"debug"},
                                         {"autoriserlancementserveursansservicent"},
                                         {"VerifRegistreMenuQuorlane"},
                                         {"CandidateRelease"},
                                         {"UrlExportAutoHebergement"},
                                         {"BackupAutoActif"},
                                         {"ControlerPays"},
                                         {"MontrerErreurCalculMoyenne"},
                                         {"ModeDemoServeurHTTP"},
                                         {"ActiverDelegationsAuthentificationItalien"},
                                         {"CreerUneCopieDesParamsUsrAuFormatXML"},
                                         {"PublicationPhotoNonAutorise_Forcer"},
                                         {"TemporisationCourrierSmtpARetenter"},
                                         {"DureeVerrouillageCodePIN"},
                                         {"TailleMaxFichierImportUtilisateursMo"},
                                         {"DecalageHorlogeSamlSecondes"},
                                         {"DureeVieJetonLoginBBEE"},
                                         {"HeurePurgeNotificationsApplicatives"},
                                         {"SimulerMajDisponible"},
                                         {"ActiverTraceBlacklistage"},
                                         {"IdentUtilisateurSimuleConsoleHebergement"},
                                         {"NotificationsTest"},
                                         {"AideEnLigneTest"},
                                         {"TracesSessionsUtilisateurs"},
                                         {"TracesJetonWsFed"},
                                         {"UrlPasserelleNavigateur"},
                                         {"ToujoursAutoriserSuppressionArchSauvPourVMFormation"},
                                         {"DesactiverCacheBase"},
                                         {"ApiEmargement"},
                                         {"DureeValiditeIdentificationCasSecondes"},
                                         {"DureeDemandeSamlSecondes"},
                                         {"RacineExportStatistiquesHebergement"}})),
                     debug, autoriserlancementserveursansservicent, tracetacheauto, demandeexportsts, demandeexportent,
                     demandeAutorisationCommunication, demandeactivationnotification, infosdynserviceweb,
                     EspaceClientTest, DemandeRappelTelephoniqueTest, DemandeAccesSecurisePageProfil,
                     PropositionAmeliorationTest, RapportErreurTest, SMS, VerifRegistreMenuQuorlane, serveurhttp,
                     sauvegardeserveur, CandidateRelease, UrlExportAutoHebergement, BackupAutoActif, ControlerPays,
                     MontrerErreurCalculMoyenne, TestsCharge, ApiMaileva, Impression, SiteWebStatistiquesHeberges,
                     ModeDemoServeurHTTP, ActiverDelegationsAuthentificationItalien, KiosquesRessourcesNumeriques,
                     CreerUneCopieDesParamsUsrAuFormatXML, CourrierAssistance, DemandeAccesETS, DemandeAccesForum,
                     ServeurCAS, ClientCASTest, GestionAppelAideEnLigne, NotifAdressesServeursConstatees,
                     RechercheAdressesServeurs, ApiNotifMail, NotifPushMobile, WebServiceRGPD,
                     PublicationPhotoNonAutorise_Forcer, RecuperationDonneesARD, TemporisationCourrierSmtpARetenter,
                     DureeVerrouillageCodePIN, TailleMaxFichierImportUtilisateursMo, DecalageHorlogeSamlSecondes,
                     DureeVieJetonLoginBBEE, HeurePurgeNotificationsApplicatives, ConsulationEmailEnvoye,
                     SimulerMajDisponible, ActiverTraceBlacklistage,
                     IdentUtilisateurSimuleConsoleHebergement, NotificationsTest, AideEnLigneTest, Cloud,
                     PersonnalisationBasesExemples, TracesSessionsUtilisateurs, TracesJetonWsFed,
                     HubDelegationAuthentification, UrlPasserelleNavigateur, AideContextuelleDyn, VisioBigBlueButton,
                     ApiCPRO, ToujoursAutoriserSuppressionArchSauvPourVMFormation, ApiDemandeAutorisationAssitanceTest,
                     DesactiverCacheBase, ApiEmargement, DureeValiditeIdentificationCasSecondes,
                     DureeDemandeSamlSecondes, RacineExportStatistiquesHebergement)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsFichiersInternetOffuscateur,
                     (DeclOptionsChamps({{"ActiverOffuscateurJs"},
                                         {"ActiverOffuscateurCss"},
                                         {"SupprimerCommentaires"},
                                         {"SupprimerCaracteresInutile"},
                                         {"SupprimerAssert"},
                                         {"SupprimerZonesDebug"}})),
                     ActiverOffuscateurJs, ActiverOffuscateurCss, SupprimerCommentaires, SupprimerCaracteresInutile,
                     SupprimerAssert, SupprimerZonesDebug)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsFichiersInternetTelechargementRessources,
                     (DeclOptionsChamps({{"ConfigurationTestLocal"},
                                         {"UrlTelechargementServeurLocal"},
                                         {"RepertoireImagesServeurLocal"},
                                         {"FichierDeclaratifDev"}})),
                     ConfigurationTestLocal, UrlTelechargementServeurLocal, RepertoireImagesServeurLocal,
                     FichierDeclaratifDev)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsFichiersInternet,
                     (DeclNomOptions(Type_OptionsCommunProduits_RS_NomOptionsFichiersInternet),
                      DeclOptionsChamps({{"DureeVieMaxPolling"},
                                         {"ActiverRegroupementJS"},
                                         {"ActiverRegroupementCss"},
                                         {"ActiverLectureRessource"},
                                         {"InclureFichiersDebug"},
                                         {"ActualisationProjetSurRechargement"},
                                         {"GenererCodeProtege"},
                                         {"CompilationTSDemarrage"},
                                         {"AvecNumeroRepertoireUrlJS"},
                                         {"DebugMappingTS"},
                                         {"DesactiverDeconnexionSurFermetureNav"}})),
                     DureeVieMaxPolling, ActiverRegroupementJS, ActiverRegroupementCss, ActiverLectureRessource,
                     InclureFichiersDebug, ActualisationProjetSurRechargement, GenererCodeProtege,
                     CompilationTSDemarrage, AvecNumeroRepertoireUrlJS, DebugMappingTS,
                     DesactiverDeconnexionSurFermetureNav, Offuscateur, TelechargementRessources)

inline const TypeOptionsCommunProduits kOptionsCommunProduitsDefaut{};
// The empty braces apply the member initialisers above, so a default is changed in the struct and
// not here. Being inline, each constant is one object for the whole program even though several
// sources include the header. The running options are copies of it, so it still gives the starting
// value after an option has changed: SMS.PortServeurTest remains 443 here whatever the running
// record holds.
inline const TypeOptionsCommunProduitsFichiersInternet kOptionsCommunProduitsFichiersInternetDefaut{};

// The process's instances, initialised from the default constants. Changed
// on the main thread while the application starts, read afterwards.
TypeOptionsCommunProduits& OptionsCommunProduits();
// A record apart from the one returned by OptionsCommunProduits, with its own set name, so
// changing one does not affect the other. The result is a reference to the live instance: keep it
// as a reference, because a variable declared with plain auto would be a copy and miss later
// changes. Creation on the first call is thread-safe in C++, but reads and writes of the fields
// are not synchronised, which is why changes have to be finished before other threads read them.
TypeOptionsCommunProduitsFichiersInternet& OptionsCommunProduitsFichiersInternet();

}  // namespace ql
