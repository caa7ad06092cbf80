// The owner of the controller's one user base for its whole life: it
// instantiates the in-memory base and its database through its instantiator,
// opens or creates the user-base file, says why a file cannot be opened,
// replaces the file by another one (keeping the old one as a dated copy),
// merges another file through the import service, writes the whole base to a
// stream or reads it back, and saves it. The creation and release of the
// main base are published through the application's event manager
// (EvenementsBaseUtilisateurs.h). The console makes one too, without a file,
// for the base it copies from a controller. Main thread only.
//
// Every committed change reaches the disk before it is answered (the
// journal's flush, data/transactions/NetBaseTrans.h), and the file's journal
// is compacted, the base written whole again, once it is longer than the
// base written whole (and than 1 MiB): the file and the time an open takes
// stay bounded however many changes are made.
//
// A file that exists but cannot be read is never replaced: it stays as it
// is, no base is loaded, and the open answers 3 with the read message.
#pragma once

#include <cstdint>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/gestionbu/CacheFluxBaseUtilisateurs.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "data/fichiers/OuvertureNetBase.h"
#include "data/netbase/NetBase.h"
#include "data/transactions/NetBaseTrans.h"
#include "data/sessions/I_NotifSession.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/I_GestionGlobaleEvenements.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/HeureLocale.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TFichierNetBase;

QL_RESOURCESTRING(GestionBaseUtilisateurs_RS_LectureImpossible, u"Lecture de la base utilisateurs %s impossible (%s)")
QL_RESOURCESTRING(GestionBaseUtilisateurs_RS_ErreurRelecture, u"Erreur relecture fichier profils suite à remplacement")
QL_RESOURCESTRING(GestionBaseUtilisateurs_RS_SansFichier, u"La base utilisateurs n'a pas de fichier")
QL_RESOURCESTRING(GestionBaseUtilisateurs_RS_FichierTropGrand,
                  u"Le fichier %s est trop volumineux pour être importé (%d octets au plus)")

class TGestionBaseUtilisateurs
    : public TImplemente<TObjetInterfacable, IGestionNetBaseUtilisateurs, IGestionBaseUtilisateurs> {
  QL_CLASSE(TGestionBaseUtilisateurs, TObjetInterfacable)

 public:
  // The extension of the dated copies, kept beside the user-base file.
  static constexpr char16_t kExtensionCopie[] = u".xprofils";
  // The largest file ImporterFichier and RemplacerFichier read.
  static constexpr int64_t kTailleMaxImport = 256 * 1024 * 1024;
  // The name's start of the working copy RemplacerFichier reads.
  static constexpr char16_t kPrefixeCopieLue[] = u"remplacement";
  // What OuvrirFichier answers.
  static constexpr int32_t kOuvertureSansChemin = 0;
  static constexpr int32_t kOuvertureLue = 1;
  static constexpr int32_t kOuvertureImpossible = 3;
  static constexpr int32_t kOuvertureCreee = 4;
  static constexpr int32_t kOuvertureCreationImpossible = 5;
  static constexpr int32_t kOuvertureSauvegardeImpossible = 6;
  // The file's journal is compacted, in the write mode of the base's full
  // writes (2), once it passes the base written whole and 1 MiB: the file
  // stays under about twice the base's size, an open replays at most that
  // much, and a small base is not rewritten every few commits.
  static constexpr TypeCompactageJournalNetBase kCompactageJournal{2, 100, 1024 * 1024};

  // The console's: no file, no events.
  TGestionBaseUtilisateurs(IPtr<IInstanciateurBase> AInstanciateur, uint32_t AOptionCreation);
  // The controller's: its file is AFichier in the data folder of ADossiers
  // (no file without both); AEvenements and ANotifieurEvents are told of the
  // base's life; AOption is the creation option's bit 0.
  TGestionBaseUtilisateurs(IPtr<IInformationApplication> AInformation, IPtr<IInstanciateurBase> AInstanciateur,
                           IPtr<IGestionGlobaleEvenements> AEvenements,
                           IPtr<INotifieurEventImpactantSession> ANotifieurEvents,
                           const IPtr<IDossierSpecial>& ADossiers, StringView AFichier, bool AOption);
  // Releases the main base.
  ~TGestionBaseUtilisateurs() override;

  // Kind 0: the main base, replacing the one held (which is released);
  // kind 1: an annex base handed to the caller.
  IPtr<TNetBase> InstancierBase(int32_t AGenre);
  // Instantiates the main base when none is held and reads it in memory
  // only (the console's copy): its initial articles are made sure of, then
  // it is open.
  void Ouvrir();
  // Releases the main base.
  void Fermer() { LibererBase(); }
  // The clock of the dated copies' names (tests); nil: the system's.
  void SetHorloge(THorlogeUtc AHorloge) { FHorloge = std::move(AHorloge); }

  // ---- IGestionBaseUtilisateurs
  IPtr<IInformationApplication> GetInfoApplication() override;
  IPtr<IInstanciateurBase> GetInstanciateurBase() override;
  TBaseXiUTI* GetBase() override;
  bool GetNouvelleBase() override;
  bool BaseAnnexeInstanciee() override;
  bool GetOptionCreation() override;

  // ---- IGestionNetBaseUtilisateurs
  TNetBase* GetNetBase() override;
  String GetCheminFichier() override;
  void SetCheminFichier(const String& AChemin) override;
  TGestionnaireInvocateursMultiples* GetGestionnaireEvenements() override;
  void InstancierBase() override;
  void LibererBase() override;
  void InstancierNouvelleBase(TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override;
  IPtr<TNetBase> CreerBaseTemporaire() override;
  [[nodiscard]] int32_t OuvrirFichier(bool ASauver, bool AOptionCreation, bool AOptionOuverture) override;
  void EcrireDansFlux(TStream& AFlux) override;
  TOctetsPartages EcrireDansOctets() override;
  void LireDepuisFlux(TStream& AFlux) override;
  [[nodiscard]] bool RemplacerFichier(const String& AChemin) override;
  [[nodiscard]] bool ImporterFichier(const String& AChemin, bool AOptionEtendue) override;
  [[nodiscard]] bool Enregistrer() override;
  TStream* GetFluxFichier() override;
  String GetMessageOuverture() override;

 private:
  // What LireFichier answers.
  enum class [[nodiscard]] TLecture { Lue, Verrouillee, Illisible };

  // The main base's database (instantiated when none is held) and its file
  // object.
  TNetBase& NetBaseCourante();
  TFichierNetBase& Fichier();
  // Opens and loads AChemin into the main base with AModes; the message of
  // a failure, naming the file ANom, in AMessage.
  TLecture LireFichier(const String& AChemin, const String& ANom, bool AOptionOuverture,
                       std::vector<TypeModeOuvertureFichier> AModes, String& AMessage);
  // A working copy of the file AChemin beside the user-base file (at most
  // kTailleMaxImport bytes), and its removal with its lock file.
  String CopierPourLecture(const String& AChemin);
  static void SupprimerCopieLue(const String& ACopie);
  // Creates a new, empty base file at the file path; the message of a
  // failure in AMessage.
  bool CreerFichier(String& AMessage, bool AOptionCreation);
  // Copies the user-base file to "YYYYMMDDhhnnss.xprofils" beside it (local
  // time); failures are ignored.
  void SauvegarderCopie();
  // Whether a file just read must be written again whole at the start.
  bool FichierARecrire();
  // The main base's block, kept or written now and kept; only while the
  // cache is usable.
  TCacheFluxBaseUtilisateurs::TBloc BlocConserve(TNetBase& ANetBase, TFichierNetBase& AFichier);
  void PublierCreation();
  void PublierLiberation();

  IPtr<IInformationApplication> FInformation;
  IPtr<IInstanciateurBase> FInstanciateur;
  IPtr<IGestionGlobaleEvenements> FEvenements;
  IPtr<INotifieurEventImpactantSession> FNotifieurEvents;
  String FCheminFichier;
  uint32_t FOptionCreation;
  IPtr<TNetBase> FNetBase;
  // The main base's block as EcrireDansFlux writes it, while unchanged.
  TCacheFluxBaseUtilisateurs FCacheFlux;
  // The size of the last block written: the room the next one is given, so
  // that it is not moved as it grows.
  int64_t FTailleDernierBloc = 0;
  bool FBaseAnnexeInstanciee = false;
  String FMessageOuverture;
  // Why the last save failed, for the run phase's report.
  String FMessageEnregistrement;
  THorlogeUtc FHorloge;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
