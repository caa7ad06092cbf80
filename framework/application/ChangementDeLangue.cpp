/*
 * Finds the program's language module, settles the start-up language, and makes the module's texts
 * available to the translation dictionary. The constructor of TChangementDeLangue reads the
 * description file, picks the module and chooses the language; ChargerModuleDeRessources then
 * either refreshes the module from its update address or checks its version, before loading and
 * attaching it. TModuleDeRessources does the work on the file itself: reading, comparing digests,
 * downloading, replacing. The functions at the end share one lazily built instance, so whichever
 * is called first triggers the constructor and its effects.
 */
#include "framework/application/ChangementDeLangue.h"

#include <algorithm>
#include <exception>
#include <span>

#include "framework/application/DictionnaireTraductions.h"
#include "framework/application/InformationApplicationCommuneQuorlane.h"
#include "framework/application/ObjRegistre.h"
#include "framework/application/VersionFichier.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/boucle/Attente.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/internet/GetHttp.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "framework/systeme/LanguesInterface.h"
#include "framework/systeme/LigneDeCommande.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/CatalogueMO.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/FichierIni.h"
#include "framework/traces/CustomTraceur.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/chiffrement/Md5.h"
#include "platform/fichiers/Fichier.h"
#include "platform/fichiers/MappageFichier.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/systeme/MagasinRegistre.h"
#include "platform/systeme/Processus.h"

namespace ql {

namespace {

constexpr char16_t kSectionConfigurationLangues[] = u"Configuration";
constexpr char16_t kCleCheminMiseAJour[] = u"CheminMiseAJour";
// Any section with this prefix describes a candidate module, such as "Module_Principal" in the
// generated French description.
constexpr char16_t kPrefixeSectionModule[] = u"Module_";
constexpr char16_t kCleFichierModule[] = u"Fichier";
constexpr char16_t kCleLanguesModule[] = u"Langues";
constexpr char16_t kCleLangueParDefaut[] = u"LangueParDefaut";
constexpr char16_t kExtensionDescriptionLangues[] = u".lng";
constexpr char16_t kExtensionEmpreinteModule[] = u".md5";
constexpr char16_t kStatutHttpOk[] = u"200";

// A language identifier as the run-time library's strict conversion reads a
// decimal number (blanks around it allowed); EConvertError for anything
// else, or a number outside 16 bits.
uint16_t ConvertirIdLangue(StringView ATexte) {
  // Held in 32 bits so that the range can be tested before narrowing: " 1036 " gives 1036, while
  // "70000" raises instead of wrapping to 4464.
  int32_t valeur = 0;
  if (!TryChaineEnEntier(Rogner(ATexte), valeur) || valeur < 0 || valeur > 0xFFFF)
    throw EConvertError(Format(TextesBibliotheque_RS_EntierIncorrect, ATexte));
  return static_cast<uint16_t>(valeur);
}

// A "Fichier" value names a file inside the binaries folder: relative, no
// ".." among its names (either separator), none of the characters paths
// refuse.
bool FichierModuleDansDossierBinaire(StringView AFichier) {
  if (AFichier.empty() || AFichier.front() == u'/') return false;
  for (const char16_t c : AFichier)
    if (c < u' ' || c == u'"' || c == u'<' || c == u'>' || c == u'|') return false;
  size_t debut = 0;
  // Cuts the path at both separators and refuses a name that is exactly "..": "fr/../x.mo" is
  // refused, "fr..mo" is not. The bound is inclusive so that an empty last name after a trailing
  // separator is also visited; the step past the end then stops the loop.
  while (debut <= AFichier.size()) {
    const size_t fin = std::min(AFichier.find_first_of(u"/\\", debut), AFichier.size());
    if (AFichier.substr(debut, fin - debut) == u"..") return false;
    debut = fin + 1;
  }
  return true;
}

// An existing file, not a folder.
bool FichierModuleExiste(const String& AChemin) {
  return TPath::Exists(AChemin) && !platform::EstDossier(StringVersUtf8(AChemin));
}

// True only when the parameter is present with that very value. It then turns off the refresh and
// also lets a module of another version load.
bool MettreAJourDllFaux() {
  String valeur;
  return TLigneDeCommande::ValeurParam(kParametreMettreAJourDll, valeur) && valeur == kValeurMettreAJourDllFaux;
}

}  // namespace

// ---- TypeDefinitionLangue ----

TypeDefinitionLangue TypeDefinitionLangue::Create(uint16_t AIdLangue, uint16_t AIdLangueDemarrage) {
  TypeDefinitionLangue definition;
  definition.IdLangue = AIdLangue;
  definition.IdLangueNeutre = LangueNeutre(AIdLangue);
  // Compares full identifiers, not neutral ones: with 1036 at start-up, 3084 stays inactive
  // although both are French.
  definition.Actif = AIdLangue == AIdLangueDemarrage;
  return definition;
}

// ---- The registry choice ----

bool LireLangueRegistre(bool AParMachine, StringView ANomValeur, uint16_t& AIdLangue) {
  // AIdLangue is written only on success, so a caller can try several places in turn with the same
  // variable. A missing or unreadable registry counts as no choice, not as an error.
  try {
    const platform::TMagasinRegistre magasin(
        StringVersUtf8(AParMachine ? DossierRegistreMachine() : DossierRegistreUtilisateur()));
    const platform::TValeurRegistre valeur =
        magasin.LireValeur(StringVersUtf8(kClefRegistreLangues), StringVersUtf8(ANomValeur));
    uint32_t nombre = 0;
    if (valeur.Type != platform::REG_DWORD || !DwordDepuisOctetsRegistre(valeur.Donnees, nombre)) return false;
    // Refused rather than cut to 16 bits: 66572 would otherwise pass for 1036.
    if (nombre > 0xFFFF) return false;
    AIdLangue = static_cast<uint16_t>(nombre);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Unlike the reading, a failure here is not swallowed: the caller learns that the choice was not
// stored.
void EcrireLangueRegistre(bool AParMachine, StringView ANomValeur, uint16_t AIdLangue) {
  AppelerPlateforme([&] {
    platform::TMagasinRegistre magasin(
        StringVersUtf8(AParMachine ? DossierRegistreMachine() : DossierRegistreUtilisateur()));
    const std::string clef = StringVersUtf8(kClefRegistreLangues);
    // The key comes first, since a value needs an existing key to be written under.
    magasin.CreerClef(clef);
    magasin.EcrireValeur(clef, StringVersUtf8(ANomValeur),
                         {platform::REG_DWORD, OctetsDwordRegistre(AIdLangue)});
  });
}

// ---- TModuleDeRessources ----

TModuleDeRessources::TModuleDeRessources(String ANomFichier, TCustomTraceur* ATraceur)
    : FNomFichier(std::move(ANomFichier)), FTraceur(ATraceur) {}

TModuleDeRessources::~TModuleDeRessources() = default;

void TModuleDeRessources::Tracer(const String& ALigne) const {
  if (FTraceur) FTraceur->TracerChaine(ALigne);
}

// Loads the catalogue at the first call and keeps it for the next ones. A failed load is not
// remembered, so a later call reads the file again, for instance after a download.
THandleModuleDeRessources TModuleDeRessources::Handle(bool AAppelantProprietaire) {
  if (!FDernierHandle) {
    try {
      FDernierHandle = std::make_shared<const TCatalogueMO>(FNomFichier);
    } catch (const Exception&) {
      // A missing or damaged file loads nothing, as a module that fails to
      // load does.
      return nullptr;
    }
  }
  if (!AAppelantProprietaire) return FDernierHandle;
  // Moving empties the member: the caller becomes the owner and a further call would read the file
  // anew.
  return std::move(FDernierHandle);
}

void TModuleDeRessources::AttacherATousLesModules() {
  QL_VERIFIER_THREAD_PRINCIPAL();
  Tracer(Format(ChangementDeLangue_RS_Chargement, FNomFichier));
  // Takes over the catalogue that an earlier Handle(false) may have loaded, which spares a second
  // reading.
  THandleModuleDeRessources catalogue = Handle(true);
  if (!catalogue) return;
  // The translation dictionary is built from it on the next text asked for
  // on the main thread.
  AttacherCatalogueTraductions(std::move(catalogue));
}

bool TModuleDeRessources::MettreAJour(StringView AAdresseMiseAJour) {
  // The file name is glued on without a separator, so the update address must end with its own:
  // "maj/" and "fr.mo" give "maj/fr.mo".
  const String adresse = String(AAdresseMiseAJour) + TPath::NomDe(FNomFichier);
  Tracer(Format(ChangementDeLangue_RS_MiseAJourDepuis, FNomFichier, adresse));
  bool reussi = false;
  try {
    TypeUrlDecomposee url;
    // Other protocols are traced and refused before any request is made.
    if (url.TrySetUrlComplete(adresse) && (url.Protocole == u"http" || url.Protocole == u"https"))
      reussi = TelechargerSiNecessaire(adresse);
    else
      Tracer(Format(ChangementDeLangue_RS_AdresseMiseAJourRefusee, adresse));
  } catch (const Exception& erreur) {
    Tracer(erreur.Message());
  } catch (const std::exception& erreur) {
    // Errors from outside the framework's own Exception carry UTF-8 text and need converting;
    // either way the method answers false instead of raising.
    Tracer(Utf8VersString(erreur.what()));
  }
  if (reussi)
    Tracer(Format(ChangementDeLangue_RS_EstAJour, FNomFichier));
  else
    Tracer(Format(ChangementDeLangue_RS_EchecMiseAJour, FNomFichier));
  return reussi;
}

// With a file in place, its MD5 is first compared with the one published beside the module under
// the added ".md5" extension, and a match saves the download. Without a file, the download starts
// at once.
bool TModuleDeRessources::TelechargerSiNecessaire(const String& AAdresse) {
  const IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  const std::string chemin = StringVersUtf8(FNomFichier);
  if (FichierModuleExiste(FNomFichier)) {
    // The mapping lives only inside the lambda, so the file is no longer mapped when
    // RemplacerFichier writes to the same path further down.
    const std::string empreinte = AppelerPlateforme([&] {
      const platform::TMappageFichier mappage(chemin);
      const std::span<const uint8_t> octets = mappage.Octets();
      return platform::EmpreinteMd5Hexa({reinterpret_cast<const char*>(octets.data()), octets.size()});
    });
    const TReponseGetHttp reponse = ExecuterGetHttp(
        attente, {AAdresse + kExtensionEmpreinteModule, kAgentMiseAJourModule, false, kTailleMaxModuleDeRessources});
    // The whole body, as it is: an answer ending with a line break never
    // matches.
    if (reponse.StatusCode == kStatutHttpOk && MemeTexte(Latin1VersString(reponse.Corps), Latin1VersString(empreinte))) {
      Tracer(Format(ChangementDeLangue_RS_Md5Correct, FNomFichier));
      return true;
    }
    // Reached when the digest differs and also when the ".md5" request was not answered with 200;
    // both lead to a full download.
    Tracer(Format(ChangementDeLangue_RS_Md5Invalide, FNomFichier));
  }
  const TReponseGetHttp reponse =
      ExecuterGetHttp(attente, {AAdresse, kAgentMiseAJourModule, false, kTailleMaxModuleDeRessources});
  if (reponse.StatusCode != kStatutHttpOk) return false;
  // Only a readable catalogue replaces the file: a truncated or foreign body
  // leaves the module in place.
  try {
    const TCatalogueMO catalogue(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(reponse.Corps.data()), reponse.Corps.size()));
  } catch (const ECatalogueMO&) {
    Tracer(ChargerChaineRessource(ChangementDeLangue_RS_ModuleTelechargeInvalide));
    return false;
  }
  AppelerPlateforme([&] {
    platform::RemplacerFichier(chemin, reponse.Corps.data(), static_cast<int64_t>(reponse.Corps.size()));
  });
  return true;
}

// ---- TChangementDeLangue ----

TypeEmplacementLangues TypeEmplacementLangues::DuProgramme() {
  // The leading qualification is needed: inside this structure the plain name would find the
  // member DossierBinaire, not the function.
  return {::ql::DossierBinaire(true), Utf8VersString(AppelerPlateforme([] { return platform::CheminExecutable(); }))};
}

TChangementDeLangue::TChangementDeLangue(const TypeEmplacementLangues& AEmplacement) {
  // The description bears the executable's name with the extension replaced, "Programme.exe"
  // giving "Programme.lng", and is looked for in the binaries folder.
  const TMemIniFile description(TPath::Combine(
      {AEmplacement.DossierBinaire,
       TPath::ChangerExtension(TPath::NomDe(AEmplacement.CheminExecutable), kExtensionDescriptionLangues)}));
  // With updates turned off the address stays empty, which later sends ChargerModuleDeRessources
  // down its version-check branch.
  if (!MettreAJourDllFaux())
    FCheminMiseAJour = description.ReadString(kSectionConfigurationLangues, kCleCheminMiseAJour, u"");

  String langues;
  String langueParDefaut;
  // The first usable section wins, in the order ReadSections gives them; its languages and default
  // are read together with its file so that they describe the same module.
  for (const String& section : description.ReadSections()) {
    if (!section.starts_with(kPrefixeSectionModule)) continue;
    const String fichier = description.ReadString(section, kCleFichierModule, u"");
    if (!FichierModuleDansDossierBinaire(fichier)) continue;
    const String chemin = TPath::Combine({AEmplacement.DossierBinaire, fichier});
    // A module absent from the disk is acceptable when an update address exists, since the refresh
    // may still fetch it.
    if (FCheminMiseAJour.empty() && !FichierModuleExiste(chemin)) continue;
    FNomFichierDll = chemin;
    langues = description.ReadString(section, kCleLanguesModule, u"");
    langueParDefaut = description.ReadString(section, kCleLangueParDefaut, u"");
    break;
  }
  if (FNomFichierDll.empty()) throw Exception(ChargerChaineRessource(ChangementDeLangue_RS_ModuleIntrouvable));

  // Sources in order of priority: the command line, the user's registry, the machine's registry,
  // then the module's default. Zero means that none was found. A malformed number on the command
  // line or in the description raises, whereas a bad registry value just passes to the next
  // source.
  uint16_t langueDemarrage = 0;
  String locale;
  if (TLigneDeCommande::ValeurParam(kParametreLocale, locale))
    langueDemarrage = ConvertirIdLangue(locale);
  else if (!LireLangueRegistre(false, AEmplacement.CheminExecutable, langueDemarrage) &&
           !LireLangueRegistre(true, AEmplacement.CheminExecutable, langueDemarrage) && !langueParDefaut.empty())
    langueDemarrage = ConvertirIdLangue(langueParDefaut);
  // Without a choice, the preferred interface languages are left as they are.
  if (langueDemarrage != 0) DefinirLanguesInterfacePreferees({langueDemarrage});

  // A module that lists no languages remains loadable; it merely offers no definitions.
  if (langues.empty()) return;
  for (const String& partie : DecouperChaine(langues, u","))
    FDefinitionsLangues.push_back(TypeDefinitionLangue::Create(ConvertirIdLangue(partie), langueDemarrage));
  // Needs the complete list, hence a second loop. Each definition counts itself, so 1 means alone:
  // with 1033, 1036 and 3084, English is alone and gets the bare language name, while the two
  // French variants get the display name that tells them apart.
  for (TypeDefinitionLangue& definition : FDefinitionsLangues) {
    size_t memeLangueNeutre = 0;
    for (const TypeDefinitionLangue& autre : FDefinitionsLangues)
      if (autre.IdLangueNeutre == definition.IdLangueNeutre) ++memeLangueNeutre;
    definition.SeuleLangueDeCetteLangueNeutre = memeLangueNeutre == 1;
    definition.Description = NomLangue(
        definition.IdLangue, definition.SeuleLangueDeCetteLangueNeutre ? LOCALE_SNATIVELANGNAME : LOCALE_SNATIVEDISPLAYNAME);
  }
}

bool TChangementDeLangue::ChargerModuleDeRessources(TCustomTraceur* ATraceur) {
  TModuleDeRessources module(FNomFichierDll, ATraceur);
  // The two branches exclude each other: the version is compared only when there is no update
  // address.
  if (!FCheminMiseAJour.empty()) {
    try {
      // The result is ignored on purpose: after a failed refresh, the file already there is still
      // tried below.
      module.MettreAJour(FCheminMiseAJour);
    } catch (...) {
      // A refresh never stops the loading of the module in place.
    }
  } else {
    TypeVersion versionModule;
    try {
      versionModule = VersionFichier(FNomFichierDll);
    } catch (const Exception&) {
      // An unreadable file has no version, and is refused below.
    }
    // A module whose version is exactly 1 skips the comparison and goes with any program version.
    if (versionModule != TypeVersion::Create({1})) {
      const TypeVersion versionProgramme = VersionExecutable();
      // A module without version never matches, whatever the program's.
      const bool memeVersion = !versionModule.EstVide() && TypeVersion::Create(versionModule, 3, true) ==
                                                               TypeVersion::Create(versionProgramme, 3, true);
      // The command-line parameter overrides a mismatch, including that of a module without
      // version.
      if (!memeVersion && !MettreAJourDllFaux()) {
        if (ATraceur)
          ATraceur->TracerChaine(
              Format(ChangementDeLangue_RS_MauvaiseVersion, versionModule.EnChaine(), versionProgramme.EnChaine()));
        return false;
      }
    }
  }
  // Tests that the catalogue can be read, and keeps it for the attachment on the next line, which
  // reports no failure of its own.
  if (!module.Handle(false)) return false;
  module.AttacherATousLesModules();
  return true;
}

// ---- The process-wide language switch ----

TChangementDeLangue& SingletonChangementDeLangue() {
  // A constructor that raises leaves it uncreated: the next call tries again.
  static TChangementDeLangue singleton;
  return singleton;
}

bool ChargerModuleLangue(TCustomTraceur* ATraceur) {
  // Two kinds of failure reach the caller: false for a module refused or unreadable, an exception
  // when the constructor finds no module or meets a malformed language number.
  return SingletonChangementDeLangue().ChargerModuleDeRessources(ATraceur);
}

// Asking for the list may be what builds the instance, and so may set the preferred interface
// languages.
TypeDefinitionsLangues DefinitionsLangues() { return SingletonChangementDeLangue().Definitions(); }

}  // namespace ql
