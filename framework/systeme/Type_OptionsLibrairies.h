// The developer options of the shared libraries: a process-wide record,
// copied at start-up from its default value. The options layer fills it from
// the options file; the libraries read it. A nested record is a group of
// options, listed under its field's name.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"

namespace ql {

QL_RESOURCESTRING(Type_OptionsLibrairies_RS_NomOptions, u"Options Librairies")
QL_RESOURCESTRING(Type_OptionsLibrairies_RS_ComparaisonsParIcu,
                  u"Passe par la dll ICU pour les comparaisons de chaînes (valeur prise en compte au démarrage "
                  u"uniquement)")

// How the numbers of new articles are shifted (a developer's check that no
// code relies on consecutive numbers).
QL_ENUMERATION(TypeOptionDecalage, cDecalageAucun, cDecalageAleatoire, cDecalageFixe)
// What a failed assertion does.
QL_ENUMERATION(TypeOptionAssert, cAssertStd, cAssertAsmInt3, cAssertDialogue)
QL_RESOURCESTRING(Type_OptionsLibrairies_RS_OptionAssertThreadPrincipal,
                  u"Point d'arrêt automatique sur assertion fausse (thread principal)")
QL_RESOURCESTRING(Type_OptionsLibrairies_RS_OptionAssertAutreThread,
                  u"Point d'arrêt automatique sur assertion fausse (autre thread)")

struct TypeOptionsLibrairiesTrace {
  bool actif = false;
  int32_t tracerblocs = 0;
};

struct TypeOptionsLibrairiesXi {
  bool debugxi = false;
  TypeOptionDecalage decalagenumeros = cDecalageAucun;
  bool verifximodifie = false;
  bool verifindexes = false;
  bool IgnoreCheckCurrent = true;
  bool autoriseZeroDansMasqueRecherche = true;
  int32_t SeuilSuppressionMultiple = 20;
};

struct TypeOptionsLibrairiesAssertions {
  TypeOptionAssert OptionAssertThreadPrincipal = cAssertStd;
  TypeOptionAssert OptionAssertAutreThread = cAssertStd;
};

struct TypeOptionsLibrairiesNetBase {
  bool affichageTrace = false;
  bool verificationpostlecture = false;
  bool boitechecktransactionclient = false;
  bool NouvelleBaseCommeExemple = false;
  bool VerifierDechiffrementALaLecture = false;
  // The secret of NetBase files of header sub-versions 0 to 4, in
  // hexadecimal (its two halves are the secret's two parts); empty for the
  // built-in value. Empty here so that the options stay constant-initialized.
  String SecretAnciensFichiers;
};

struct TypeOptionsLibrairiesDatabase {
  bool coutVerificateurs = false;
};

struct TypeOptionsLibrairiesResultatBase {
  bool tracer = false;
  bool tracerpileappel = false;
  int32_t profondeurpileappels = -1;
};

struct TypeOptionsLibrairiesServeurHttp {
  bool ActiverKeepAlive = true;
};

struct TypeOptionsLibrairiesReseau {
  int32_t TaillePaquetsFlux = 64;
  int32_t TraceChargementBase = 0;
  int32_t TraceFormatEchangeServeur = 0;
  int32_t TraceFormatEchangeClient = 0;
};

struct TypeOptionsLibrairiesInterlocuteur {
  int32_t DelaiAttenteMax = 300000;
};

struct TypeOptionsLibrairiesGestionTransfertFlux {
  bool CalculEmpreinteFluxComplet = false;
  bool OptimisationCacheActivee = true;
  bool TraceCalculFluxMinimal = false;
};

struct TypeOptionsLibrairiesGuiQuorlane {
  int32_t DelaiEditabiliteDoubleClicMultilignes = 160;
  bool CheckCtrlOngletsEtAffichagesActivate = false;
};

struct TypeOptionsLibrairiesServiceWeb {
  bool ValiderRequetes = false;
  bool ValiderReponses = false;
};

struct TypeOptionsLibrairiesGestionThemesVCL {
  bool themeactif = true;
  bool chargementdepuisfichier = false;
  String fichier;  // a developer's skin file; none by default
  bool ModeSombre = false;
};

struct TypeOptionsLibrairiesSuggestionSaisieFormatRNVP {
  bool Afficher = true;
};

struct TypeOptionsLibrairiesGestionDeconnexions {
  bool ActiverTraces = false;
};

// The shipped key material of the security library (the certificates among
// the program's resources, the fixed key of what is enciphered without
// certificate): what stands in for the shipped values, each empty for the
// shipped one (empty here so that the options stay constant-initialized).
// Never written to a trace or journal.
struct TypeOptionsLibrairiesCertificatsRessources {
  // The resource containers' password, in the hexadecimal storage form of
  // an obfuscated password.
  String MotDePasseConteneurs;
  // A PKCS#12 container file read in place of the resource container of the
  // certificate cipher's self-test certificate.
  String ConteneurCertificatAutoTest;
  // A certificate file (DER) read in place of the resource
  // CER_CERTIFICATPUBEMPLOYE, which checks the support staff's signatures.
  String CertificatPubEmploye;
  // The key and IV of what is enciphered without certificate (an empty
  // certificate thumbprint), in the hexadecimal storage form of their
  // obfuscated bytes.
  String CleChiffrementSansCertificat;
  // The AES-256 key (64 hexadecimal digits) that enciphers the controller's
  // answer when it admits an administration console without password; the
  // console holds the same value.
  String CleReponseConsoleSansMotDePasse = u"88BD80034815BC4B9D3DB22E89295CC5CB049DF983213BD4953A48652CD26AB5";
  // The key text appended to a web file's CRC-32 before it is hashed into
  // the file's content tag (TProtectionCRCFichierRessource); the tags made
  // by the production build and by the server must use the same value.
  String CleProtectionCRCRessources = u"5b8e2f47-0c93-4d1a-b6e8-79f24a1c3d05";
  // The AES-256 key and the IV that encrypt the files kept up to date at
  // rest, in the hexadecimal storage form of their obfuscated bytes.
  String CleFichiersMisAJour;
  String VecteurFichiersMisAJour;
};

struct TypeOptionsLibrairies {
  bool debug = false;
  TypeOptionsLibrairiesTrace trace;
  TypeOptionsLibrairiesXi xi;
  TypeOptionsLibrairiesAssertions assertions;
  TypeOptionsLibrairiesNetBase netbase;
  TypeOptionsLibrairiesDatabase database;
  TypeOptionsLibrairiesResultatBase resultatbase;
  TypeOptionsLibrairiesServeurHttp serveurhttp;
  TypeOptionsLibrairiesReseau reseau;
  TypeOptionsLibrairiesInterlocuteur Interlocuteur;
  TypeOptionsLibrairiesGestionTransfertFlux GestionTransfertFlux;
  TypeOptionsLibrairiesGuiQuorlane GuiQuorlane;
  TypeOptionsLibrairiesServiceWeb ServiceWeb;
  // String comparisons go through ICU collation; read at start-up only.
  bool ComparaisonsParIcu = true;
  bool TolererInenxistenceJetonLogin = false;
  bool AffichagesToujoursVisibles = false;
  bool EspionStructureIndex = false;
  int32_t TempsRalentissementArretServiceWindows = 0;
  bool ControlerDureeValiditeCodeTemporel = true;
  TypeOptionsLibrairiesGestionThemesVCL GestionThemesVCL;
  TypeOptionsLibrairiesSuggestionSaisieFormatRNVP SuggestionSaisieFormatRNVP;
  bool AutoriserParseurListeAutomatique = true;
  bool ForcerParseurListeAutomatique = false;
  TypeOptionsLibrairiesGestionDeconnexions GestionDeconnexions;
  bool DemarrerSurPlusPetitEcran = false;
  TypeOptionsLibrairiesCertificatsRessources certificatsressources;
  // Developer inspection of what the libraries draw and build (not an option
  // of the options file).
  bool EspionStructureQuorlane = false;
};

inline const TypeOptionsLibrairies kOptionsLibrairiesDefaut{};

// The process's options: changed on the main thread while the application
// starts, read afterwards.
TypeOptionsLibrairies& OptionsLibrairies();

}  // namespace ql
