// The NetBase file object: binds a database object to the file that holds
// it. It names the file, opens, creates and closes it through a network
// file, reads a whole base out of it, rewrites it whole, appends commands at
// its end, flushes it, and keeps the ordered list of the base's data items
// (the order of the "DATA" blocks).
//
// Nothing may be lost here, so:
// - a full write of the own file builds the new content in memory, then
//   replaces the file through a temporary file beside it (fsync, rename,
//   fsync of the folder), the sharing lock held throughout; a failed write,
//   the retried one included, leaves the previous file untouched;
// - an append that fails part-way cuts the file back to its size before;
//   a read that finds a torn tail after the last complete block cuts it off
//   when the file is open for writing, before anything is appended; a flush
//   is an fdatasync;
// - a flush that fails cuts the commands appended since the last flush off
//   again (they were not written, and their caller is told so); when even
//   that fails, the file refuses every append until it is written whole
//   again or reopened, so that nothing is appended after bytes whose fate is
//   unknown.
//
// It also knows how long the journal is: the bytes after the base written
// whole (its last full write of the own file, or the read of it), which the
// transactional base compares with the base to decide when to compact it.
//
// The network file underneath is data/FichierReseau.h (its sharing lock on
// "<file>.verrou", RemplacerContenu, AjouterEnFin). The steps built on this
// object: opening (data/OuvertureNetBase.h), full writes
// (data/EcritureNetBase.h), creation (data/CreationNetBase.h), the correction
// after a conflicting journal (data/CorrectionNetBase.h), a file's skeleton
// (data/SqueletteNetFichier.h), and what a customisation adds to a load
// (data/I_PersonnalisationLectureNetBase.h).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "data/netdonnees/CommandeModification.h"
#include "data/netdonnees/CustomNetDonnee.h"
#include "data/format/FichierReseau.h"
#include "data/format/I_ListeNetFormatterClass.h"
#include "data/format/I_OperationsFichierNetBase.h"
#include "data/format/I_NetFormatter.h"
#include "data/format/I_ObservateurContenuNetBase.h"
#include "data/format/I_TransformateurContenuNetBase.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/I_ContexteSerialisation.h"

namespace ql {

struct INetTranslateurNomNetDonnee;
struct IZipper;

QL_RESOURCESTRING(FichierNetBase_RS_FichierInexistant, u"Le fichier %s n'existe pas")
QL_RESOURCESTRING(FichierNetBase_RS_OuvertureImpossible, u"Impossible d'ouvrir le fichier %s")
QL_RESOURCESTRING(FichierNetBase_RS_FichierOuvertInvalide, u"Fichier ouvert invalide")
QL_RESOURCESTRING(FichierNetBase_RS_ReouvertureImpossible, u"RéOuverture fichier impossible")
QL_RESOURCESTRING(FichierNetBase_RS_ErreurLecture, u"TNetFichier.Lire : Erreur de lecture %s")
QL_RESOURCESTRING(FichierNetBase_RS_FormatInconnu, u"TNetFichier.Lire : Format de fichier inconnu")
QL_RESOURCESTRING(FichierNetBase_RS_ErreurLectureDonnees, u"Erreur de lecture donnees")
QL_RESOURCESTRING(FichierNetBase_RS_ErreurLectureCommandes, u"%s : Erreur de lecture")
QL_RESOURCESTRING(FichierNetBase_RS_ErreurEcriture, u"TNetFichier.Ecrire : Erreur sur écriture %s")
QL_RESOURCESTRING(FichierNetBase_RS_AucuneClasseEcriture, u"TNetFichier.Ecrire : Aucune classe d'écriture trouvée")
QL_RESOURCESTRING(FichierNetBase_RS_ErreurEcritureBloc, u"%s : Erreur d'écriture")
QL_RESOURCESTRING(FichierNetBase_RS_ErreurEcritureCommandes,
                  u"TNetFichier.EcrireCommandes : Erreur sur écriture commandes %s")
QL_RESOURCESTRING(FichierNetBase_RS_ErreurFlush, u"Erreur Flush")
QL_RESOURCESTRING(FichierNetBase_RS_CopieImpossible, u"Impossible de copier le fichier %s en %s")

class TFichierNetBase
    : public TImplemente<TObjetInterfacable, INetEnvoiPartiel, IFichierNetBase, IOperationsFichierNetBase> {
  QL_CLASSE(TFichierNetBase, TObjetInterfacable)

 public:
  // For the database object ABase (not held), with its registry of
  // formatter classes and its serialization context; AExtension with its '.'.
  TFichierNetBase(IBaseNetFormatter* ABase, IPtr<IListeNetFormatterClass> AListe,
                  IPtr<IContexteSerialisation> AContexte, String AExtension);
  ~TFichierNetBase() override;

  // ---- INetEnvoiPartiel: passed on to every registered data item.
  void ActiverEnvoiPartiel() override;
  void DesactiverEnvoiPartiel() override;
  bool GetEnvoiPartiel() override { return FEnvoiPartiel; }
  void SetEnvoiPartiel(bool AValeur) override;

  // ---- IFichierNetBase (what the formatters see).
  String GetNomFichier() override { return FNomFichier; }
  IFormatter* GetFichierReseauOuvert() override { return FFichier.Get(); }
  String GetExtension() override { return FExtension; }
  IBaseNetFormatter* GetBaseNetFormatter() override { return FBase; }
  // Nothing here: a base with a legacy payload overrides them.
  void EcrireParametres(IFormatter&) override {}
  void LireParametres(IFormatter&) override {}

  // ---- Name.
  // Stores AExtension and gives it to the file name.
  void SetExtension(const String& AExtension) override;
  // An empty name changes nothing. With APrendreExtension, the name's own
  // extension (when it has one) becomes the stored one; the file name is
  // ANom with the stored extension.
  [[nodiscard]] IPtr<IResultat> SetNomFichier(const String& ANom, bool APrendreExtension) override;
  bool FichierExiste();
  // True when there is no file afterwards.
  [[nodiscard]] bool SupprimerFichier() override;

  // ---- Open file.
  TFichierReseau* GetFichierReseau() { return FFichier.Get(); }
  // Installs ANouveau (none closes) and hands back the network file it
  // replaces: the read sources read through a network file of their own.
  IPtr<TFichierReseau> EchangerFichierReseau(IPtr<TFichierReseau> ANouveau);
  // Nothing when a file is open; "Le fichier %s n'existe pas" when it is
  // missing; "Impossible d'ouvrir le fichier %s" when the open fails.
  [[nodiscard]] IPtr<IResultat> OuvrirFichier(TypeModeOuvertureFichier AMode, bool AReessayer);
  // Creates the file anew (an existing one is replaced once the new one is
  // open); "Impossible de créer le fichier %s" on failure.
  [[nodiscard]] IPtr<IResultat> CreerFichier(TypeModeOuvertureFichier AMode);
  void FermerFichier();
  bool FichierOuvertValide();
  // Nothing when the open file is valid; else raises EExceptionEcritureFichier
  // ("Fichier ouvert invalide"), or with ARouvrir reopens it in the last
  // open mode ("RéOuverture fichier impossible" when that fails).
  void VerifierFichierOuvert(bool ARouvrir);
  // Clears the commands-appended flag; flushes the file's data to the disk
  // (EExceptionEcritureFichierPhysique "Erreur Flush", the commands appended
  // since the last flush cut off again).
  void Flush() override;
  // false: Flush writes nothing to the disk (benchmarks and tests that count
  // sizes over many commits; never in the program).
  void SetSynchronisation(bool ASynchroniser) { FSynchroniser = ASynchroniser; }
  // Appends are refused after a flush that failed and could not be undone.
  bool GetJournalRefuse() const { return FJournalRefuse; }
  // The open file's size, else the size on disk (0 when missing).
  int64_t Taille();

  // Copies the file to ANom: the file on disk with ADepuisDisque, else the
  // open file's content. The copy replaces ANom through a temporary file
  // beside it, so a failed copy leaves an existing ANom as it was. Every
  // failure, and a missing source, gives "Impossible de copier le fichier
  // %s en %s".
  [[nodiscard]] IPtr<IResultat> CopierVers(const String& ANom, bool ADepuisDisque);
  // Checks that ANom can take a copy: when it exists, it is opened for
  // writing with replacement and let go unchanged (a copy only ever replaces
  // it whole, see CopierVers). "Impossible de copier le fichier %s en %s"
  // when it cannot.
  [[nodiscard]] IPtr<IResultat> PreparerDestination(const String& ANom);
  // Writes the file's whole content into ACible: one length-prefixed block
  // with AEnBloc, else its bytes. A closed file is opened read-only (waiting
  // for a writer holding it) for the time of the call.
  void CopierContenuDans(IFormatter& ACible, bool AEnBloc);
  // Adds the open file to AArchive, named relative to ADossierBase: a copy
  // transformed by ATransformateur when it transforms for AOption or AValeur
  // is not 0, else the file's content with its last-modification time.
  // False (nothing added) when the file is missing or not open.
  bool AjouterAArchive(IZipper& AArchive, ITransformateurContenuNetBase* ATransformateur, int32_t AOption,
                       int32_t AValeur, const String& ADossierBase);

  // A file object for the same database object, formatter class list,
  // context and extension, with the same data items in the same order, its
  // file neither named nor open: it writes the same base to another file.
  IPtr<TFichierNetBase> CreerJumeau();

  // ---- Content observer (may be none).
  IPtr<IObservateurContenuNetBase> GetObservateurContenu() { return FObservateur; }
  void SetObservateurContenu(IPtr<IObservateurContenuNetBase> AObservateur) override {
    FObservateur = std::move(AObservateur);
  }

  // ---- Open files: raises "Fichier ouvert invalide" (VerifierFichierOuvert)
  // when no valid file is open.
  bool VerifierValiditeFichiersOuverts(IFormatter* AFormateur, TypeModeOuvertureFichier AMode) override;

  // ---- Data items, not owned.
  // The item's position; a new one is appended, and leaves the list when it
  // is destroyed.
  int32_t InscrireNetDonnee(TCustomNetDonnee* AItem);
  // Exchanges the first item named ANom1 with the first other named ANom2;
  // answers the first.
  TCustomNetDonnee* EchangerNetDonnees(StringView ANom1, StringView ANom2);
  const std::vector<TCustomNetDonnee*>& GetNetDonnees() const { return FNetDonnees; }

  // ---- Commands.
  bool GetCommandesAjoutees() override { return FCommandesAjoutees; }
  // Appends the blocks of the commands to be written to the file, in one
  // write (cut back when it fails); the flag is set in every case.
  void EcrireCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes);

  // ---- Whole base.
  // What the database object is told during a read: the reader class; the
  // reading formatter's name translator; the header was read; the first
  // command is about to be applied (it may raise to stop the read, and the
  // exception passes unchanged).
  struct TEtapesLecture {
    // The formatter class that recognised the content, before it is read.
    std::function<void(const TClasseNetFormatter&)> ClasseLecteur;
    // The reading formatter's name translator once the formatter exists,
    // then none when the read ends, whatever happened.
    std::function<void(INetTranslateurNomNetDonnee*)> Traducteur;
    std::function<void()> ApresEntete;
    std::function<void()> AvantPremiereCommande;
  };
  // Reads the header, the data blocks and applies the commands. A torn tail after the
  // last complete block is reported by GetFinJournalLu and, when the file is
  // open for writing, cut off.
  [[nodiscard]] IPtr<IResultat> LireBase(uint8_t AGenreEntete, const TEtapesLecture& AEtapes = {});
  const TypeFinJournalNetBase& GetFinJournalLu() const { return FFinJournalLu; }
  // The file read by the last LireBase is the own file (its bytes at their
  // offsets): its journal starts after the data blocks read, and the base
  // holds what it holds (appends are taken again).
  void RetenirCorpsLu() {
    FTailleCorps = FDebutJournalLu;
    FJournalRefuse = false;
  }
  // The base written whole: the own file's bytes before its journal; -1 when
  // unknown (no full write or read of the open file yet).
  int64_t GetTailleCorps() const { return FTailleCorps; }
  // The bytes of the journal after it; -1 when unknown.
  int64_t GetLongueurJournal();
  // Cuts the torn tail the last read reported off the own file, when it is
  // open on disk for writing; LireBase does it when it read the own file.
  void CouperQueueJournalLu();
  // The data items the last read filled, in the order of their blocks; to
  // be used right after the read (an item may go afterwards).
  const std::vector<TCustomNetDonnee*>& GetNetDonneesLues() const { return FNetDonneesLues; }
  // The number of commands the last read applied.
  int32_t GetNombreCommandesLues() const { return FNombreCommandesLues; }
  // Options of EcrireBase. Into a target: one length-prefixed block, else its
  // bytes. Into the own file, with an observer: it is given the content about
  // to be replaced, and the new content once it is in place.
  static constexpr uint8_t kEcritureEnBloc = 0x01;
  static constexpr uint8_t kEcritureObserverAncienContenu = 0x10;
  static constexpr uint8_t kEcritureObserverNouveauContenu = 0x20;
  // Writes the whole base: to the own file (ACible none), replacing it
  // safely; or into ACible (AOptions above). With AReessayer, a physical
  // write error reopens the file and writes once more.
  [[nodiscard]]
  IPtr<IResultat> EcrireBase(IFormatter* ACible, uint8_t AModeEcriture, TDateTime ADateLimite, uint8_t AOptions,
                             bool AReessayer);

 private:
  [[nodiscard]] IPtr<IResultat> EcrireBaseUneFois(IFormatter* ACible, uint8_t AModeEcriture, TDateTime ADateLimite,
                                                  uint8_t AOptions);
  void SurSuppressionNetDonnee(TCustomNetDonnee* AItem);
  void PasserEnvoiPartiel(bool AValeur);

  IBaseNetFormatter* FBase;
  IPtr<IListeNetFormatterClass> FListe;
  IPtr<IContexteSerialisation> FContexte;
  String FExtension;
  String FNomFichier;
  bool FEnvoiPartiel = false;
  bool FCommandesAjoutees = false;
  TypeModeOuvertureFichier FModeOuverture = GOF_LectureSeule;
  IPtr<TFichierReseau> FFichier;
  IPtr<IObservateurContenuNetBase> FObservateur;
  std::vector<TCustomNetDonnee*> FNetDonnees;
  TypeFinJournalNetBase FFinJournalLu;
  bool FQueueACouper = false;
  int64_t FDebutJournalLu = -1;
  int64_t FTailleCorps = -1;
  // The bytes the last full write took, reserved for the next.
  int64_t FTailleDerniereEcriture = 0;
  // The open file's size before the first append since the last flush; -1
  // when nothing was appended since.
  int64_t FTailleAvantAjouts = -1;
  bool FSynchroniser = true;
  bool FJournalRefuse = false;
  int32_t FNombreCommandesLues = 0;
  std::vector<TCustomNetDonnee*> FNetDonneesLues;
};

}  // namespace ql
