// The process-wide developer option records of the product range and their
// declarations (set names and option descriptions), including the libraries'
// record TypeOptionsLibrairies. Include this header wherever the records are
// walked by their type information. Every field listed in a record's
// DeclOptionsChamps is an option; a nested record is a group whose options
// take its name and "." before theirs.
#pragma once

#include <cstdint>

#include "framework/application/DeclOption.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/systeme/Type_OptionsLibrairies.h"

namespace ql {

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
                     (DeclOptionsChamps({{"OptionAssertThreadPrincipal"}, {"OptionAssertAutreThread"}})),
                     OptionAssertThreadPrincipal, OptionAssertAutreThread)
QL_ARTICLE_ATTRIBUTS(TypeOptionsLibrairiesNetBase,
                     (DeclOptionsChamps({{"affichageTrace"},
                                         {"verificationpostlecture"},
                                         {"boitechecktransactionclient"},
                                         {"NouvelleBaseCommeExemple"},
                                         {"VerifierDechiffrementALaLecture"}})),
                     affichageTrace, verificationpostlecture, boitechecktransactionclient, NouvelleBaseCommeExemple,
                     VerifierDechiffrementALaLecture)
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
                     DemarrerSurPlusPetitEcran, EspionStructureQuorlane)

QL_RESOURCESTRING(Type_OptionsCommunProduits_RS_NomOptions, u"Options CommunProduits")
QL_RESOURCESTRING(Type_OptionsCommunProduits_RS_NomOptionsFichiersInternet, u"Options CommunProduits Fichiers Internet")

struct TypeOptionsCommunProduitsTraceTacheAuto {
  bool compactagebase = false;
  int32_t niveauarchivagebase = 1;
  int32_t niveausauvegardebase = 1;
};

// The SMS gateway; the test server is off and has no address by default.
struct TypeOptionsCommunProduitsSMS {
  bool EnvoiServeur = true;
  bool Envoyer = true;
  bool TracerEnvoi = false;
  bool TracerReponse = false;
  bool ModeTest = false;
  String NomServeurTest;
  int32_t PortServeurTest = 443;
  String RacineServeurTest;
  int32_t NbSMSEnvoyesParPaquet = 100;
  int32_t NbSMSIDEnvoyesParPaquet = 50;
  bool RappelsParSMSSansVerifDate = false;
};

struct TypeOptionsCommunProduitsServeurCAS {
  int32_t DureeVieTicketService = 30;
};

struct TypeOptionsCommunProduitsClientCASTest {
  bool declarationactive = false;
  String urlservice;
  String nompartenaire = u"ClientCASTest";
};

// A test video-conference server. No shared secret is built in: Cle is empty
// until a developer's options file gives one.
struct TypeOptionsCommunProduitsVisioBigBlueButton {
  bool Active = false;
  String UrlAPI;
  String Cle;
  bool TraceBasNiveauActive = false;
};

// The options shared by the products of the range: mostly switches of test
// endpoints, all off, with no test address built in.
struct TypeOptionsCommunProduits {
  bool debug = false;
  bool autoriserlancementserveursansservicent = false;
  bool VerifRegistreMenuQuorlane = true;
  bool CandidateRelease = false;
  String UrlExportAutoHebergement;
  bool BackupAutoActif = true;
  bool ControlerPays = true;
  bool MontrerErreurCalculMoyenne = false;
  bool ModeDemoServeurHTTP = false;
  bool ActiverDelegationsAuthentificationItalien = false;
  bool CreerUneCopieDesParamsUsrAuFormatXML = false;
  bool PublicationPhotoNonAutorise_Forcer = false;
  int32_t TemporisationCourrierSmtpARetenter = 15;
  bool SimulerMajDisponible = false;
  bool ActiverTraceBlacklistage = false;
  int32_t IdentUtilisateurSimuleConsoleHebergement = 0;
  bool NotificationsTest = false;
  bool AideEnLigneTest = false;
  bool TracesSessionsUtilisateurs = false;
  bool TracesJetonWsFed = false;
  bool ToujoursAutoriserSuppressionArchSauvPourVMFormation = false;
  bool DesactiverCacheBase = false;
  TypeOptionsCommunProduitsTraceTacheAuto tracetacheauto;
  TypeOptionsCommunProduitsSMS SMS;
  TypeOptionsCommunProduitsServeurCAS ServeurCAS;
  TypeOptionsCommunProduitsClientCASTest ClientCASTest;
  TypeOptionsCommunProduitsVisioBigBlueButton VisioBigBlueButton;
};

struct TypeOptionsCommunProduitsFichiersInternetOffuscateur {
  bool ActiverOffuscateurJs = false;
  bool ActiverOffuscateurCss = false;
  bool SupprimerCommentaires = false;
  bool SupprimerCaracteresInutile = false;
  bool SupprimerAssert = false;
  bool SupprimerZonesDebug = false;
};

struct TypeOptionsCommunProduitsFichiersInternetTelechargementRessources {
  bool ConfigurationTestLocal = false;
  String UrlTelechargementServeurLocal;
  String RepertoireImagesServeurLocal = u"images";
  bool FichierDeclaratifDev = false;
};

// The options of the products' web files.
struct TypeOptionsCommunProduitsFichiersInternet {
  int32_t DureeVieMaxPolling = 120;
  bool ActiverRegroupementJS = true;
  bool ActiverRegroupementCss = true;
  bool ActiverLectureRessource = true;
  bool InclureFichiersDebug = false;
  bool ActualisationProjetSurRechargement = false;
  bool GenererCodeProtege = false;
  bool CompilationTSDemarrage = false;
  bool AvecNumeroRepertoireUrlJS = false;
  bool DebugMappingTS = false;
  bool DesactiverDeconnexionSurFermetureNav = false;
  TypeOptionsCommunProduitsFichiersInternetOffuscateur Offuscateur;
  TypeOptionsCommunProduitsFichiersInternetTelechargementRessources TelechargementRessources;
};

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
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsServeurCAS, (DeclOptionsChamps({{"DureeVieTicketService"}})),
                     DureeVieTicketService)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsClientCASTest,
                     (DeclOptionsChamps({{"declarationactive"}, {"urlservice"}, {"nompartenaire"}})), declarationactive,
                     urlservice, nompartenaire)
QL_ARTICLE_ATTRIBUTS(TypeOptionsCommunProduitsVisioBigBlueButton,
                     (DeclOptionsChamps({{"Active"}, {"UrlAPI"}, {"Cle"}, {"TraceBasNiveauActive"}})), Active, UrlAPI,
                     Cle, TraceBasNiveauActive)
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
                                         {"SimulerMajDisponible"},
                                         {"ActiverTraceBlacklistage"},
                                         {"IdentUtilisateurSimuleConsoleHebergement"},
                                         {"NotificationsTest"},
                                         {"AideEnLigneTest"},
                                         {"TracesSessionsUtilisateurs"},
                                         {"TracesJetonWsFed"},
                                         {"ToujoursAutoriserSuppressionArchSauvPourVMFormation"},
                                         {"DesactiverCacheBase"}})),
                     debug, autoriserlancementserveursansservicent, VerifRegistreMenuQuorlane, CandidateRelease,
                     UrlExportAutoHebergement, BackupAutoActif, ControlerPays, MontrerErreurCalculMoyenne,
                     ModeDemoServeurHTTP, ActiverDelegationsAuthentificationItalien,
                     CreerUneCopieDesParamsUsrAuFormatXML, PublicationPhotoNonAutorise_Forcer,
                     TemporisationCourrierSmtpARetenter, SimulerMajDisponible, ActiverTraceBlacklistage,
                     IdentUtilisateurSimuleConsoleHebergement, NotificationsTest, AideEnLigneTest,
                     TracesSessionsUtilisateurs, TracesJetonWsFed, ToujoursAutoriserSuppressionArchSauvPourVMFormation,
                     DesactiverCacheBase, tracetacheauto, SMS, ServeurCAS, ClientCASTest, VisioBigBlueButton)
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
inline const TypeOptionsCommunProduitsFichiersInternet kOptionsCommunProduitsFichiersInternetDefaut{};

// The process's instances, initialised from the default constants. Changed
// on the main thread while the application starts, read afterwards.
TypeOptionsCommunProduits& OptionsCommunProduits();
TypeOptionsCommunProduitsFichiersInternet& OptionsCommunProduitsFichiersInternet();

}  // namespace ql
