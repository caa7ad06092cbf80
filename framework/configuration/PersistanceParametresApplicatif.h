// The settings file of a component: a small XML file (".xcfg") with a "ROOT"
// element holding one node per client. The object loads it when created,
// writes it whole on request, shares it with the other processes of the
// machine under a machine-wide lock named after the file's path, notices the
// changes another process made, and sets a damaged file aside
// ("<name>.corrompu.xcfg", with its error in "<name>.corrompu.xcfg.txt").
// A program whose settings decide what it opens to the network refuses a
// damaged file instead (lfRefuserEndommage): defaults would make it listen
// where its administrator never said, so it stops, naming the file and the
// line of the error, and leaves the file as it is for its owner to mend.
//
// Writes replace the file atomically (temporary file, flush, rename): a
// process killed while writing leaves the old or the new content.
//
// A change made by another process is seen by the file's last write time
// and, since that time may not move between two quick writes, by the digest
// of the content last read or written here.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/configuration/I_RecuperateurConfiguration.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/systeme/SurveillantModificationFichier.h"
#include "framework/valeurs/Type_DateTime.h"
#include "framework/valeurs/Type_SystemTime.h"
#include "platform/chiffrement/Md5.h"
#include "platform/fichiers/VerrouFichier.h"

namespace ql {

QL_RESOURCESTRING(PersistanceParametresApplicatif_RS_ErreurLectureXml, u"Erreur lecture fichier XML")
QL_RESOURCESTRING(PersistanceParametresApplicatif_RS_RootInvalide, u"root invalide")
QL_RESOURCESTRING(PersistanceParametresApplicatif_RS_FichierTropVolumineux, u"Fichier trop volumineux")
QL_RESOURCESTRING(PersistanceParametresApplicatif_RS_FichierIllisibleLigne_SDS,
                  u"Le fichier de paramètres %s est incorrect, ligne %d : %s. Corrigez-le, ou déplacez-le pour "
                  u"repartir des paramètres par défaut, puis relancez.")
QL_RESOURCESTRING(PersistanceParametresApplicatif_RS_FichierIllisible_SS,
                  u"Le fichier de paramètres %s ne peut pas être lu : %s. Donnez au compte qui lance le programme "
                  u"le droit de le lire et de l'écrire, ou déplacez-le pour repartir des paramètres par défaut, "
                  u"puis relancez.")

// A settings file refused by an object in lfRefuserEndommage.
QL_DECLARER_EXCEPTION(EFichierParametresIllisible, Exception)

// What the object does with a file it cannot read or parse.
enum TypeLectureFichierParametres : uint8_t {
  // Sets it aside and starts from an empty document.
  lfMettreDeCoteEndommage,
  // Raises EFichierParametresIllisible and leaves the file in place.
  lfRefuserEndommage,
};

// The command-line option that adds "_<value>" to the name of the
// application's settings file.
inline constexpr char16_t kOptionForcerSuffixeXFCGApp[] = u"ForcerSuffixeXFCGApp";

class TPersistanceParametresApplicatif
    : public TImplemente<TObjetInterfacable, IPersistanceParametresApplicatifPartages> {
  QL_CLASSE(TPersistanceParametresApplicatif, TObjetInterfacable)

 public:
  static constexpr char16_t kExtension[] = u".xcfg";
  static constexpr char16_t kRacine[] = u"ROOT";
  static constexpr char16_t kAttributVersion[] = u"VERSION";
  // Attempts to open the file for reading, and the wait after each failure.
  static constexpr int kTentativesOuverture = 5;
  static constexpr int kAttenteOuvertureMs = 100;

  // The base constructor (Create). AFichier: a full file path; a folder
  // ending with '/' (the executable's name with ".xcfg" is placed in it);
  // or empty (the executable's path with ".xcfg"). AVersion is written into
  // the root at each write. Reads the file, a damaged one as ALecture says.
  // ANiveau is only kept. A file larger than ATailleMax bytes (when not 0)
  // is damaged, unread.
  TPersistanceParametresApplicatif(StringView AFichier, IPtr<IRecuperateurConfiguration> AModele, StringView AVersion,
                                   TypeNiveauDossierSpecial ANiveau = NDS_Societe,
                                   TypeLectureFichierParametres ALecture = lfMettreDeCoteEndommage,
                                   int64_t ATailleMax = 0);

  // The version text is the application's version joined by ".".
  static IPtr<TPersistanceParametresApplicatif> CreateFichier(const IPtr<IInformationApplication>& AInformation,
                                                              StringView AFichier,
                                                              IPtr<IRecuperateurConfiguration> AModele);
  // "config.xcfg" in the machine-wide special folder of level ANiveau (made
  // when missing), below the distribution country's code and ASousChemin.
  static IPtr<TPersistanceParametresApplicatif> CreateConfig(const IPtr<IInformationApplication>& AInformation,
                                                             const IPtr<IDossierSpecial>& ADossierSpecial,
                                                             TypeNiveauDossierSpecial ANiveau, StringView ASousChemin,
                                                             IPtr<IRecuperateurConfiguration> AModele);
  // "<executable name>[_<ForcerSuffixeXFCGApp value>].xcfg" in the
  // application's data folder; level NDS_Application.
  static IPtr<TPersistanceParametresApplicatif> CreateConfigApplication(
      const IPtr<IInformationApplication>& AInformation, const IPtr<IDossierSpecial>& ADossierSpecial,
      IPtr<IRecuperateurConfiguration> AModele, TypeLectureFichierParametres ALecture = lfMettreDeCoteEndommage);

  // The companion files of a settings file.
  static String NomFichierCorrompu(StringView AFichier);
  static String NomFichierErreurCorruption(StringView AFichier);
  // The backup kept by ReInitialiserDocument at that local time.
  static String NomFichierSauvegarde(StringView AFichier, const TypeSystemTime& AHeureLocale);
  // The machine-wide lock's name for a path: MD5 of its lower-cased UTF-8
  // bytes, 32 upper-case hexadecimal digits.
  static std::string NomVerrou(StringView AFichier);

  const String& NomFichier() const { return FNomFichier; }

  // IPersistanceParametresApplicatif
  TDocumentDOM GetDocument() override { return FDocument; }
  TypeVersion GetVersion() override;
  bool GetCorrompu() override { return FCorrompu; }
  [[nodiscard]] bool EcrireFichier() override;
  void LireFichier() override;
  String GetNomFichier() override { return FNomFichier; }
  TNoeudDOM GetNodeRoot() override;
  bool AtteindreNoeud(StringView aNom, TNoeudDOM& aNoeud, bool& aModele, int32_t& aVersion) override;
  TNoeudDOM AjouterNoeud(StringView aNom, int32_t aVersion, bool aRecreer) override;
  void ReInitialiserDocument(bool AConserverAncienFichier) override;
  void EffacerCorruption() override;
  TypeNiveauDossierSpecial GetNiveauDossierSpecial() override { return FNiveau; }

  // IPersistanceParametresApplicatifPartages
  IPtr<ITraitementModifExternePersistanceApplicatif> GetTraitementModifExterne() override { return FTraitement; }
  void SetTraitementModifExterne(const IPtr<ITraitementModifExternePersistanceApplicatif>& ATraitement) override {
    FTraitement = ATraitement;
  }
  bool GetAvecServiceQuorlaneSurveillance() override { return FServiceSurveillance != nullptr; }
  void SetAvecServiceQuorlaneSurveillance(bool AAvecServiceQuorlane) override;
  void VerifierModifExterne() override;

 protected:
  ~TPersistanceParametresApplicatif() override;

 private:
  // What the object last saw of the file: its last write time (0 when
  // unknown or absent) and the digest of its content.
  struct TEtatFichier {
    TDateTime Date = 0;
    platform::TEmpreinteMd5 Empreinte{};
    bool EmpreinteConnue = false;
  };

  void LireSousVerrou();
  // Reads the whole file, trying again while it cannot be opened.
  std::string LireContenu();
  void MettreDeCoteFichierEndommage(const String& AMessage);
  // What a damaged file becomes: set aside, or refused with AMessage.
  void TraiterFichierEndommage(const String& AMessage);
  static void InitialiserDocument(const TDocumentDOM& ADocument);
  // The date check: true (once) when the file changed since last seen.
  bool FichierModifie();
  // Notes the file's state after a successful read or write.
  void NoterEtatFichier(const std::string* AContenu);
  static int32_t VersionNoeud(const TNoeudDOM& ANoeud);

  IPtr<IRecuperateurConfiguration> FRecuperateurConfiguration;
  TypeNiveauDossierSpecial FNiveau;
  TDocumentDOM FDocument;
  TDocumentDOM FDocumentModele;
  String FNomFichier;
  String FVersion;
  std::unique_ptr<platform::TVerrouFichier> FVerrou;
  IPtr<ITraitementModifExternePersistanceApplicatif> FTraitement;
  IPtr<IServiceQuorlane> FServiceSurveillance;
  TEtatFichier FEtatFichier;
  TypeLectureFichierParametres FLecture;
  int64_t FTailleMax = 0;
  bool FCorrompu = false;
};

// The watcher's handler of one settings object: a change of the file makes
// it check for an external change. Holds the object by a plain back pointer
// (the object owns the watcher, not the reverse).
class TTraitementModifExternePersistanceApplicatif
    : public TImplemente<TObjetInterfacable, ITraitementSurModificationFichier> {
  QL_CLASSE(TTraitementModifExternePersistanceApplicatif, TObjetInterfacable)

 public:
  explicit TTraitementModifExternePersistanceApplicatif(IPersistanceParametresApplicatifPartages* APersistance)
      : TImplemente(true), FPersistance(APersistance) {}

  void SurModification(const String& ANomFichier) override;
  void SurErreur(const String&, const Exception&) override {}

 private:
  IPersistanceParametresApplicatifPartages* FPersistance;
};

}  // namespace ql
