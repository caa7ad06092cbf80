/*
 * Keeps the file of a base: its name and open handle, the ordered list of data items that make up
 * its content, and the journal of commands appended after them. A read picks a formatter class
 * from the file, loads header and data blocks, then replays the journal and cuts an incomplete
 * end. A whole write serialises into memory first, or straight into a target already in memory,
 * and the own file is replaced once that content is complete. Two sizes link the operations: the
 * body's size, from which the journal's length is derived, and the size before appends not yet
 * flushed, to which a failed flush cuts back.
 */
#include "data/fichiers/FichierNetBase.h"

#include <algorithm>
#include <utility>

#include "data/fichiers/Type_InformationsArchiveStream.h"
#include "data/format/NetDatabaseFormatter.h"
#include "data/format/NetFormatter.h"
#include "data/netdonnees/NetException.h"
#include "framework/base/Encodage.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/invocation/serialiseurs/FluxOctetsPartages.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "framework/systeme/QLFile.h"
#include "framework/systeme/QLPath.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

namespace {

// Copies the whole of ASource, from its start, to the end of ACible.
void CopierFluxNetBase(TStream& ASource, TStream& ACible) {
  std::vector<uint8_t> tampon(static_cast<size_t>(TFichierReseau::kTailleTamponCopie));
  ASource.SetPosition(0);
  int64_t copies = 0;
  for (;;) {
    const int64_t lus = ASource.Read(tampon.data(), TFichierReseau::kTailleTamponCopie);
    if (lus <= 0) break;
    copies += ACible.Write(tampon.data(), lus);
  }
  // The total is compared with the source's size, so a read that ends early raises instead of
  // leaving a shortened copy unnoticed.
  if (copies != ASource.GetSize())
    throw EExceptionEcritureFichierPhysique(
        Creer<TErreur>(ChargerChaineRessource(NetFormatter_RS_TailleEcriteNonValide)));
}

[[nodiscard]] IPtr<IResultat> ErreurFichierNetBase(String AMessage) { return Creer<TErreur>(std::move(AMessage)); }

// The whole of AContenu into ACible: one length-prefixed block with AEnBloc,
// else its bytes.
void EcrireContenuNetBase(TStream& AContenu, IFormatter& ACible, bool AEnBloc) {
  // Without a block the bytes go to the formatter's stream directly, with no length before them.
  if (!AEnBloc) {
    CopierFluxNetBase(AContenu, *ACible.GetFlux());
    return;
  }
  const int64_t taille = AContenu.GetSize();
  // The length prefix is a 32-bit cardinal, so a block holds at most 4294967295 bytes.
  if (taille > UINT32_MAX)
    throw EExceptionEcritureFichierPhysique(
        Creer<TErreur>(ChargerChaineRessource(NetFormatter_RS_TailleEcriteNonValide)));
  ACible.EcrireCardinal(static_cast<uint32_t>(taille));
  // A content in memory is written at once, without a copy in between.
  if (TMemoryStream* const memoire = AContenu.EnMemoire(); memoire != nullptr && taille > 0) {
    if (TStream* const cible = ACible.GetFlux()) cible->AjusterCapacite(cible->GetPosition() + taille);
    ACible.EcrireBuffer(memoire->Memory(), taille);
    return;
  }
  std::vector<uint8_t> tampon(static_cast<size_t>(std::min(taille, TFichierReseau::kTailleTamponCopie)));
  AContenu.SetPosition(0);
  // The length is already written, so exactly that many bytes must follow. Each read is capped by
  // what remains, and a source that ends early raises. An empty content writes the length 0 and
  // skips the loop.
  for (int64_t reste = taille; reste > 0;) {
    const int64_t lus = AContenu.Read(tampon.data(), std::min(reste, TFichierReseau::kTailleTamponCopie));
    if (lus <= 0)
      throw EExceptionEcritureFichierPhysique(
          Creer<TErreur>(ChargerChaineRessource(NetFormatter_RS_TailleEcriteNonValide)));
    ACible.EcrireBuffer(tampon.data(), lus);
    reste -= lus;
  }
}

// The stream of ACible that a whole write may go straight into: one in
// memory, appended to at its end, under a binary formatter (whose block
// length is a fixed-size cardinal, patched once the content is written);
// nil otherwise.
TStream* FluxEcritureDirecteNetBase(IFormatter& ACible) {
  TStream* const flux = ACible.GetFlux();
  if (flux == nullptr || dynamic_cast<TBinaryFormatter*>(&ACible) == nullptr) return nullptr;
  if (flux->EnMemoire() == nullptr && dynamic_cast<TFluxOctetsPartages*>(flux) == nullptr) return nullptr;
  // Away from the end, writing in place would overwrite what follows, and cutting back after a
  // failure would lose it.
  return flux->GetPosition() == flux->GetSize() ? flux : nullptr;
}

// A write straight into a target, cut back to where it began unless it
// ended (Flux none then): the target gets the whole base or nothing, as
// from a copy made once the base was written.
struct TEcritureDirecteNetBase {
  TStream* Flux = nullptr;
  int64_t Debut = 0;
  ~TEcritureDirecteNetBase() {
    if (Flux == nullptr) return;
    try {
      Flux->SetSize(Debut);
      Flux->SetPosition(Debut);
    } catch (const std::exception&) {
      // A memory stream cut back does not fail: nothing more to undo.
    }
  }
};

}  // namespace

TFichierNetBase::TFichierNetBase(IBaseNetFormatter* ABase, IPtr<IListeNetFormatterClass> AListe,
                                 IPtr<IContexteSerialisation> AContexte, String AExtension)
    : TImplemente(true), FBase(ABase), FListe(std::move(AListe)), FContexte(std::move(AContexte)), FExtension(std::move(AExtension)) {}

TFichierNetBase::~TFichierNetBase() {
  // Each item still listed would otherwise call this object when it is deleted later.
  for (TCustomNetDonnee* item : FNetDonnees)
    item->GetOnDelete()->RetirerAbonne(TOnDeleteCustomNetDonnee::De<&TFichierNetBase::SurSuppressionNetDonnee>(this));
}

// ---- Partial send

void TFichierNetBase::PasserEnvoiPartiel(bool AValeur) {
  for (TCustomNetDonnee* item : FNetDonnees) item->SetEnvoiPartiel(AValeur);
}

// Switches the items without touching FEnvoiPartiel, which keeps the value last given to
// SetEnvoiPartiel.
void TFichierNetBase::ActiverEnvoiPartiel() { PasserEnvoiPartiel(true); }
void TFichierNetBase::DesactiverEnvoiPartiel() { PasserEnvoiPartiel(false); }

void TFichierNetBase::SetEnvoiPartiel(bool AValeur) {
  // An unchanged value is not passed on to the items again.
  if (AValeur == FEnvoiPartiel) return;
  FEnvoiPartiel = AValeur;
  PasserEnvoiPartiel(AValeur);
}

// ---- Name

void TFichierNetBase::SetExtension(const String& AExtension) {
  FExtension = AExtension;
  // Changes the remembered name; a file on disk keeps the one it has.
  if (!FNomFichier.empty()) FNomFichier = TPath::ChangerExtension(FNomFichier, FExtension);
}

IPtr<IResultat> TFichierNetBase::SetNomFichier(const String& ANom, bool APrendreExtension) {
  // An empty name leaves the current one in place.
  if (ANom.empty()) return nullptr;
  if (APrendreExtension) {
    String extension = TPath::ExtensionDe(ANom);
    if (!extension.empty()) FExtension = std::move(extension);
  }
  // With FExtension ".ab", the name "base.cd" becomes "base.ab"; with APrendreExtension it stays
  // "base.cd" and ".cd" becomes the extension for later names.
  FNomFichier = TPath::ChangerExtension(ANom, FExtension);
  return nullptr;
}

bool TFichierNetBase::FichierExiste() {
  return !FNomFichier.empty() && platform::IdentiteFichier(StringVersUtf8(FNomFichier)).has_value();
}

bool TFichierNetBase::SupprimerFichier() {
  // A file that is already absent counts as deleted, so false means that it exists and could not
  // be removed.
  if (!FichierExiste()) return true;
  try {
    platform::SupprimerFichier(StringVersUtf8(FNomFichier));
    return true;
  } catch (const platform::ErreurPlateforme&) {
    return false;
  }
}

// ---- Open file

IPtr<IResultat> TFichierNetBase::OuvrirFichier(TypeModeOuvertureFichier AMode, bool AReessayer) {
  // An open file is kept as it is, even when AMode differs from the mode it was opened with.
  if (FFichier) return nullptr;
  if (!FichierExiste()) return ErreurFichierNetBase(Format(FichierNetBase_RS_FichierInexistant, FNomFichier));
  try {
    IPtr<TFichierReseau> fichier = TFichierReseau::CreateFichier(FNomFichier, AMode, false, false, AReessayer);
    // A retry runs the main loop between its tries: an open made meanwhile
    // stays.
    if (FFichier) return nullptr;
    FFichier = std::move(fichier);
    // Remembered because VerifierFichierOuvert reopens with this mode and CouperQueueJournalLu
    // decides by it whether it may cut.
    FModeOuverture = AMode;
    // -1 stands for unknown: the body's size is not learnt by opening. FJournalRefuse is left
    // alone here, so reopening does not lift a refusal of the journal.
    FTailleCorps = -1;
    FTailleAvantAjouts = -1;
    return nullptr;
  } catch (const std::exception&) {
    return ErreurFichierNetBase(Format(FichierNetBase_RS_OuvertureImpossible, FNomFichier));
  }
}

IPtr<IResultat> TFichierNetBase::CreerFichier(TypeModeOuvertureFichier AMode) {
  // The former file is let go first, so after a failure no file is open.
  FFichier = nullptr;
  try {
    IPtr<TFichierReseau> fichier = TFichierReseau::CreateFichier(FNomFichier, AMode, true, true, false);
    // An existing file keeps its content until the new empty one replaces it.
    fichier->ValiderRecreation();
    FFichier = std::move(fichier);
    FModeOuverture = AMode;
    FTailleCorps = -1;
    FTailleAvantAjouts = -1;
    // The file is new and empty, so a refusal left by a failed flush of the former one no longer
    // applies.
    FJournalRefuse = false;
    return nullptr;
  } catch (const std::exception&) {
    return ErreurFichierNetBase(Format(FichierReseau_RS_CreationFichierImpossible, FNomFichier));
  }
}

void TFichierNetBase::FermerFichier() {
  // The name and the opening mode stay, which lets VerifierFichierOuvert open the same file again
  // later.
  FFichier = nullptr;
  FTailleCorps = -1;
  FTailleAvantAjouts = -1;
}

IPtr<TFichierReseau> TFichierNetBase::EchangerFichierReseau(IPtr<TFichierReseau> ANouveau) {
  // The two remembered sizes are not exchanged with the file: they still describe the one handed
  // back.
  std::swap(FFichier, ANouveau);
  return ANouveau;
}

bool TFichierNetBase::FichierOuvertValide() { return FFichier && FFichier->DescripteurValide(); }

void TFichierNetBase::VerifierFichierOuvert(bool ARouvrir) {
  if (FichierOuvertValide()) return;
  if (!ARouvrir)
    throw EExceptionEcritureFichier(ErreurFichierNetBase(ChargerChaineRessource(FichierNetBase_RS_FichierOuvertInvalide)));
  // OuvrirFichier returns at once while a file is set, so the invalid one must be dropped or
  // nothing would be reopened.
  FFichier = nullptr;
  IPtr<IResultat> erreur;
  AjouterErreur(OuvrirFichier(FModeOuverture, false), erreur, ChargerChaineRessource(FichierNetBase_RS_ReouvertureImpossible));
  if (erreur) throw EExceptionEcritureFichier(erreur);
}

bool TFichierNetBase::VerifierValiditeFichiersOuverts(IFormatter* AFormateur, TypeModeOuvertureFichier AMode) {
  // A formatter other than the own file does not depend on the open handle, so there is nothing to
  // check.
  if (AFormateur != nullptr && AFormateur != FFichier.Get()) return true;
  VerifierFichierOuvert(false);
  // Asks the file itself for its mode, not the remembered one, since the file may have been
  // exchanged.
  const TypeModeOuvertureFichier ouvert = FFichier->Mode();
  const bool ecriture = ouvert == GOF_LectureEcriture || ouvert == GOF_LectureEcritureExclusive;
  const bool exclusif = ouvert == GOF_LectureEcritureExclusive || ouvert == GOF_LectureSeuleExclusive;
  const bool ecritureDemandee = AMode == GOF_LectureEcriture || AMode == GOF_LectureEcritureExclusive;
  const bool exclusifDemande = AMode == GOF_LectureEcritureExclusive || AMode == GOF_LectureSeuleExclusive;
  // More rights than asked are accepted, fewer are not. A file open in GOF_LectureEcriture passes
  // for GOF_LectureSeule but fails for GOF_LectureEcritureExclusive, as it is not exclusive.
  return (ecriture || !ecritureDemandee) && (exclusif || !exclusifDemande);
}

void TFichierNetBase::Flush() {
  FCommandesAjoutees = false;
  // Taken and reset before the synchronisation, so that the next append starts a new batch
  // whatever the outcome.
  const int64_t avantAjouts = std::exchange(FTailleAvantAjouts, -1);
  if (!FFichier || !FSynchroniser) return;
  try {
    FFichier->SynchroniserDonnees();
  } catch (const std::exception&) {
    // What the disk may not hold is taken back: the caller is told it was
    // not written. A file that cannot even be cut back takes no more.
    if (avantAjouts >= 0) {
      try {
        // Cuts away every append since the last flush. With 1000 bytes before a first append of 40
        // and a second of 60, the file goes back from 1100 to 1000.
        FFichier->Couper(avantAjouts);
        FFichier->SynchroniserDonnees();
      } catch (const std::exception&) {
        // EcrireCommandes refuses from now on, until a whole write to the own file or a new
        // creation gives the file a known content.
        FJournalRefuse = true;
      }
    }
    throw EExceptionEcritureFichierPhysique(ErreurFichierNetBase(ChargerChaineRessource(FichierNetBase_RS_ErreurFlush)));
  }
}

int64_t TFichierNetBase::GetLongueurJournal() {
  // The body's size is known once a whole write has set it; until then the journal's length is
  // unknown, given as -1.
  if (FTailleCorps < 0 || !FFichier || FFichier->GetFlux() == nullptr) return -1;
  // With a body of 5000 bytes and a file of 5300, the journal takes 300.
  return FFichier->GetFlux()->GetSize() - FTailleCorps;
}

int64_t TFichierNetBase::Taille() {
  // The open stream is preferred to the disk, so the size is that of the content this object works
  // on.
  if (FFichier && FFichier->GetFlux() != nullptr) return FFichier->GetFlux()->GetSize();
  return FichierExiste() ? TFile::GetSize(FNomFichier) : 0;
}

IPtr<IResultat> TFichierNetBase::CopierVers(const String& ANom, bool ADepuisDisque) {
  // Prepared first because it serves both a failure during the copy and the case where the asked
  // source is not available.
  const IPtr<IResultat> echec = ErreurFichierNetBase(Format(FichierNetBase_RS_CopieImpossible, FNomFichier, ANom));
  try {
    if (ADepuisDisque && FichierExiste()) {
      // Denies nothing to others, because the same file may be open elsewhere, in this object too.
      TFileStream source(FNomFichier, fmOpenRead | fmShareDenyNone);
      TFluxRemplacementFichier cible(TFile::ExpandName(ANom));
      CopierFluxNetBase(source, cible);
      // Reached after the copy has checked its total, so a short copy raises before the target is
      // validated.
      cible.Valider();
      return nullptr;
    }
    if (!ADepuisDisque && FFichier && FFichier->GetFlux() != nullptr) {
      TStream& source = *FFichier->GetFlux();
      const int64_t position = source.GetPosition();
      TFluxRemplacementFichier cible(TFile::ExpandName(ANom));
      CopierFluxNetBase(source, cible);
      // The open stream is shared with the other operations, so its position is put back where
      // they left it.
      source.SetPosition(position);
      cible.Valider();
      return nullptr;
    }
  } catch (const std::exception&) {
  }
  return echec;
}

IPtr<IResultat> TFichierNetBase::PreparerDestination(const String& ANom) {
  // A target that does not exist has nothing to be checked.
  if (!platform::IdentiteFichier(StringVersUtf8(TFile::ExpandName(ANom))).has_value()) return nullptr;
  try {
    // Opened for replacement and freed before it is validated: the target is
    // checked and left whole.
    (void)TFichierReseau::CreateFichier(ANom, GOF_LectureEcriture, false, true, false);
    return nullptr;
  } catch (const std::exception&) {
    return ErreurFichierNetBase(Format(FichierNetBase_RS_CopieImpossible, FNomFichier, ANom));
  }
}

void TFichierNetBase::CopierContenuDans(IFormatter& ACible, bool AEnBloc) {
  IPtr<TFichierReseau> ouvertIci;
  TFichierReseau* fichier = FFichier.Get();
  if (fichier == nullptr) {
    // A closed file is opened for this copy alone, read-only, and ouvertIci lets it go at the end;
    // FFichier stays null.
    ouvertIci = TFichierReseau::CreateFichier(FNomFichier, GOF_LectureSeule, false, false, true);
    fichier = ouvertIci.Get();
  }
  TStream& source = *fichier->GetFlux();
  const int64_t position = source.GetPosition();
  EcrireContenuNetBase(source, ACible, AEnBloc);
  source.SetPosition(position);
}

bool TFichierNetBase::AjouterAArchive(IZipper& AArchive, ITransformateurContenuNetBase* ATransformateur,
                                      int32_t AOption, int32_t AValeur, const String& ADossierBase) {
  if (!FichierExiste() || !FFichier || FFichier->GetFlux() == nullptr) return false;
  TypeInformationsArchiveStream infos;
  infos.SetBaseDirectory(ADossierBase);
  TStream& flux = *FFichier->GetFlux();
  const int64_t position = flux.GetPosition();
  // A transformation is made when the transformer wants one for this option, or whenever AValeur
  // is not 0.
  if (ATransformateur != nullptr && (ATransformateur->TransformerPour(AOption) || AValeur != 0)) {
    TMemoryStream copie;
    flux.SetPosition(0);
    // The transformed content goes to a copy in memory, so the base's file keeps its own.
    ATransformateur->EcrireCopieTransformee(flux, copie, AOption, AValeur);
    flux.SetPosition(position);
    infos.AjouterFlux(AArchive, copie, FNomFichier);
    return true;
  }
  // The modification date can be taken from a real file stream; with another kind of stream it is
  // left unset.
  if (const auto* fichier = dynamic_cast<const TFileStream*>(&flux)) infos.SetDerniereModificationForFileStream(*fichier);
  infos.AjouterFlux(AArchive, flux, FNomFichier);
  flux.SetPosition(position);
  return true;
}

// ---- Data items

IPtr<TFichierNetBase> TFichierNetBase::CreerJumeau() {
  IPtr<TFichierNetBase> jumeau = Creer<TFichierNetBase>(FBase, FListe, FContexte, FExtension);
  // The twin lists the same items in the same order, not copies of them, and subscribes to their
  // deletion on its own account. Name, open file and observer are not passed on.
  for (TCustomNetDonnee* item : FNetDonnees) jumeau->InscrireNetDonnee(item);
  return jumeau;
}

int32_t TFichierNetBase::InscrireNetDonnee(TCustomNetDonnee* AItem) {
  const auto trouve = std::find(FNetDonnees.begin(), FNetDonnees.end(), AItem);
  // Registering an item twice gives back its existing index, without a second subscription.
  if (trouve != FNetDonnees.end()) return static_cast<int32_t>(trouve - FNetDonnees.begin());
  FNetDonnees.push_back(AItem);
  AItem->GetOnDelete()->AjouterAbonne(TOnDeleteCustomNetDonnee::De<&TFichierNetBase::SurSuppressionNetDonnee>(this));
  // The index holds until an item is deleted or exchanged: with A, B and C listed, deleting A
  // moves B from 1 to 0.
  return static_cast<int32_t>(FNetDonnees.size() - 1);
}

void TFichierNetBase::SurSuppressionNetDonnee(TCustomNetDonnee* AItem) {
  // The remaining items keep their relative order, which is the order in which their blocks are
  // written.
  FNetDonnees.erase(std::remove(FNetDonnees.begin(), FNetDonnees.end(), AItem), FNetDonnees.end());
}

TCustomNetDonnee* TFichierNetBase::EchangerNetDonnees(StringView ANom1, StringView ANom2) {
  const auto premier = std::find_if(FNetDonnees.begin(), FNetDonnees.end(),
                                    [&](TCustomNetDonnee* AItem) { return AItem->GetNom() == ANom1; });
  if (premier == FNetDonnees.end()) return nullptr;
  const auto second = std::find_if(FNetDonnees.begin(), FNetDonnees.end(), [&](TCustomNetDonnee* AItem) {
    // Leaving the first item out lets two items of the same name be exchanged when both names
    // given are equal.
    return AItem != *premier && AItem->GetNom() == ANom2;
  });
  TCustomNetDonnee* item = *premier;
  // Without a second item nothing moves, yet the first is still returned; null means that the
  // first was not found.
  if (second != FNetDonnees.end()) std::iter_swap(premier, second);
  return item;
}

// ---- Commands

void TFichierNetBase::EcrireCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) {
  if (!FFichier || FJournalRefuse)
    throw EExceptionEcritureFichier(ErreurFichierNetBase(Format(FichierNetBase_RS_ErreurEcritureCommandes, FNomFichier)));
  std::vector<uint8_t> blocs;
  // The blocks of the commands meant for the file are joined and appended in a single call, so
  // they are handed to the file together.
  for (const TypeCommandeSerialisee& commande : ACommandes)
    if (commande.Actions.Contient(ACS_EcritureDansFichier))
      blocs.insert(blocs.end(), commande.Flux.begin(), commande.Flux.end());
  FCommandesAjoutees = true;
  try {
    if (!blocs.empty()) {
      // Recorded at the first append after a flush and kept by the following ones, so that Flush
      // can take back the whole batch.
      if (FTailleAvantAjouts < 0 && FFichier->GetFlux() != nullptr) FTailleAvantAjouts = FFichier->GetFlux()->GetSize();
      FFichier->AjouterEnFin(blocs.data(), static_cast<int64_t>(blocs.size()));
    }
  } catch (const EExceptionEcritureFichier&) {
    // Passed unchanged, so that a more precise type, such as a physical error, still reaches the
    // caller.
    throw;
  } catch (const std::exception& e) {
    throw EExceptionEcritureFichier(ErreurFichierNetBase(MessageException(e)));
  }
  if (!FObservateur || FFichier->GetFlux() == nullptr) return;
  // What the observer does is its own concern: its failures do not undo the append.
  try {
    // The observer gets the appended bytes and the file's stream; when no command was meant for
    // the file the bytes are empty.
    TFluxLectureOctets commandes(blocs);
    FObservateur->CommandesAjoutees(commandes, *FFichier->GetFlux());
  } catch (const std::exception&) {
  }
}

// ---- Whole base

void TFichierNetBase::CouperQueueJournalLu() {
  // Bytes after the last complete block would hide every command appended
  // after them.
  const bool ecriture = FModeOuverture == GOF_LectureEcriture || FModeOuverture == GOF_LectureEcritureExclusive;
  // In a read-only mode the request stays pending and the file is left whole.
  if (!FQueueACouper || !ecriture || !FFichier || !FFichier->DescripteurValide()) return;
  // If the last complete block ends at 900 in a file of 925 bytes, the 25 bytes behind it are
  // removed.
  FFichier->Couper(FFinJournalLu.FinDernierBlocComplet);
  // Once only: what is appended afterwards stays.
  FQueueACouper = false;
}

IPtr<IResultat> TFichierNetBase::LireBase(uint8_t AGenreEntete, const TEtapesLecture& AEtapes) {
  // Results of an earlier read are cleared first, so a read that fails early does not leave them
  // to be taken for its own.
  FFinJournalLu = {};
  FQueueACouper = false;
  FDebutJournalLu = -1;
  FNetDonneesLues.clear();
  const String message = Format(FichierNetBase_RS_ErreurLecture, FNomFichier);
  IPtr<IResultat> resultat;
  try {
    // The class is chosen from the file itself, so a file can be read in another format than the
    // one used for writing.
    const TClasseNetFormatter* classe = FListe->GetClasseLecteurFichier(*this);
    if (classe == nullptr)
      throw EExceptionFormatFichierInconnu(ErreurFichierNetBase(ChargerChaineRessource(FichierNetBase_RS_FormatInconnu)));
    if (AEtapes.ClasseLecteur) AEtapes.ClasseLecteur(*classe);
    FFichier->SetContexteSerialisation(FContexte);
    std::unique_ptr<TNetFormatter> formateur = classe->CreerSurFichier(*this, *FFichier, FListe->GetSourceSecret());
    // Taken back before the formatter goes.
    struct TTraducteurPrete {
      const std::function<void(INetTranslateurNomNetDonnee*)>& Donner;
      ~TTraducteurPrete() {
        if (Donner) Donner(nullptr);
      }
    } traducteur{AEtapes.Traducteur};
    // traducteur is declared after formateur and therefore destroyed before it: the step receives
    // null while the formatter still exists, on a raise as well.
    if (AEtapes.Traducteur) AEtapes.Traducteur(formateur.get());
    // An error returned here or by a block is gathered and the reading goes on; a raise ends it.
    AjouterErreur(formateur->LireEntete(AGenreEntete), resultat, message);
    if (AEtapes.ApresEntete) AEtapes.ApresEntete();
    while (formateur->BlocDonneesSuivant()) {
      TCustomNetDonnee* item = nullptr;
      AjouterErreur(formateur->LireBlocDonnees(item), resultat, ChargerChaineRessource(FichierNetBase_RS_ErreurLectureDonnees));
      // Items are listed in the order of their blocks in the file; a block that yields no item
      // adds none.
      if (item != nullptr) FNetDonneesLues.push_back(item);
    }
    // The data blocks are finished, so the stream stands where the journal begins.
    if (FFichier->GetFlux() != nullptr) FDebutJournalLu = FFichier->GetFlux()->GetPosition();
    FNombreCommandesLues = 0;
    bool premiereCommande = true;
    const String messageCommandes = Format(FichierNetBase_RS_ErreurLectureCommandes, FNomFichier);
    while (formateur->BlocCommandeSuivant()) {
      // Called once, before the first command is read, and not at all when the journal is empty.
      if (std::exchange(premiereCommande, false) && AEtapes.AvantPremiereCommande) AEtapes.AvantPremiereCommande();
      IPtr<TCommandeModification> commande;
      AjouterErreur(formateur->LireBlocCommande(commande), resultat, messageCommandes);
      // A command that could not be built is skipped, with its error gathered, and the next one is
      // tried.
      if (!commande) continue;
      // Each command runs before the next is read, because it may change what the following ones
      // rely on. It is counted even when its run returns an error.
      AjouterErreur(commande->Executer(), resultat, messageCommandes);
      ++FNombreCommandesLues;
    }
    auto* base = dynamic_cast<TNetDatabaseFormatter*>(formateur.get());
    // The end of the journal is known to this kind of formatter; for others the default value
    // stands.
    FFinJournalLu = base != nullptr ? base->GetFinJournal() : TypeFinJournalNetBase{};
    FQueueACouper = FFinJournalLu.LongueurQueue > 0;
    // Done right after the read, so that later appends follow a complete block.
    CouperQueueJournalLu();
  }
  QL_LAISSER_PASSER_ARRETS_LECTURE_NETBASE
  catch (const EExceptionFichierManquant&) {
    throw;
  } catch (EExceptionFormatFichierInconnu& e) {
    // Its own result first, with what the read had gathered added.
    IPtr<IResultat> inconnu = e.GetResultat();
    AjouterErreur(resultat, inconnu, message);
    throw EExceptionFormatFichierInconnu(inconnu);
  } catch (EResultat& e) {
    // What was gathered before the raise is kept in the same result, so the caller sees the
    // earlier errors too.
    AjouterErreur(e.GetResultat(), resultat, message);
    throw EExceptionLectureFichier(resultat);
  } catch (const std::exception& e) {
    AjouterErreur(ErreurFichierNetBase(MessageException(e)), resultat, message);
    throw EExceptionLectureFichier(resultat);
  }
  // Null when nothing was gathered; otherwise the read went to its end with these errors.
  return resultat;
}

IPtr<IResultat> TFichierNetBase::EcrireBase(IFormatter* ACible, uint8_t AModeEcriture, TDateTime ADateLimite,
                                            uint8_t AOptions, bool AReessayer) {
  try {
    return EcrireBaseUneFois(ACible, AModeEcriture, ADateLimite, AOptions);
  } catch (const EExceptionEcritureFichierPhysique&) {
    // A second try is made for a physical failure alone, and when the caller allows it; other
    // errors would come back the same from the same base.
    if (!AReessayer) throw;
  }
  // Reopens the file if its handle is no longer valid and keeps it otherwise. A failure of the
  // second try passes to the caller.
  VerifierFichierOuvert(true);
  return EcrireBaseUneFois(ACible, AModeEcriture, ADateLimite, AOptions);
}

IPtr<IResultat> TFichierNetBase::EcrireBaseUneFois(IFormatter* ACible, uint8_t AModeEcriture, TDateTime ADateLimite,
                                                   uint8_t AOptions) {
  // The own file must be open, because its content is replaced through this handle. A write into a
  // target can do without it.
  if (ACible == nullptr && !FFichier) VerifierFichierOuvert(true);
  const String message = Format(FichierNetBase_RS_ErreurEcriture, FNomFichier);
  const bool enBloc = (AOptions & kEcritureEnBloc) != 0;
  IPtr<IResultat> resultat;
  // A target in memory is written in place; any other write goes to a
  // memory stream first (the own file is replaced whole, or the content
  // copied into the target). Either is given room for as much as the last
  // write took, so that the content is not moved as it grows.
  TStream* const directe = ACible != nullptr ? FluxEcritureDirecteNetBase(*ACible) : nullptr;
  TMemoryStream memoire;
  TStream& flux = directe != nullptr ? *directe : memoire;
  TEcritureDirecteNetBase ecritureDirecte;
  if (directe != nullptr) {
    ecritureDirecte.Flux = directe;
    ecritureDirecte.Debut = directe->GetPosition();
    // Room for the start, a length of 4 bytes and the last write's size: from 100 with a last
    // write of 5000, 5104 bytes.
    directe->AjusterCapacite(ecritureDirecte.Debut + static_cast<int64_t>(sizeof(uint32_t)) + FTailleDerniereEcriture);
    // Holds the place of the length, which is not known until the content is written.
    if (enBloc) ACible->EcrireCardinal(0);
  } else {
    memoire.AjusterCapacite(FTailleDerniereEcriture);
  }
  // Lies after the length when there is one, so the size computed below counts the content alone.
  const int64_t debutContenu = flux.GetPosition();
  // Every write goes to that stream; the kept file is put back whatever
  // happens.
  IPtr<TFichierReseau> garde = FFichier;
  // The formatter is created over FFichier, so exchanging it sends the whole write to the chosen
  // stream while the real file stays untouched in garde.
  FFichier = TFichierReseau::CreateSurFlux(&flux, false);
  struct TRestauration {
    IPtr<TFichierReseau>& Fichier;
    IPtr<TFichierReseau>& Garde;
    // Runs before memoire is destroyed, since restauration is declared later, so FFichier does not
    // go on pointing at a stream that has ended.
    ~TRestauration() { Fichier = std::move(Garde); }
  } restauration{FFichier, garde};
  // Read from garde, as FFichier already stands for the new stream, and before anything is
  // replaced.
  if (ACible == nullptr && FObservateur && (AOptions & kEcritureObserverAncienContenu) != 0 &&
      garde->GetFlux() != nullptr) {
    TStream& ancien = *garde->GetFlux();
    const int64_t position = ancien.GetPosition();
    ancien.SetPosition(0);
    FObservateur->Contenu(ancien);
    ancien.SetPosition(position);
  }
  try {
    const TClasseNetFormatter* classe = FListe->GetClasseEcrivain();
    if (classe == nullptr) {
      AjouterErreur(ErreurFichierNetBase(ChargerChaineRessource(FichierNetBase_RS_AucuneClasseEcriture)), resultat, message);
      // Returned, not raised. On a direct write the Flux field is still set, so the length
      // placeholder is cut away again.
      return resultat;
    }
    FFichier->SetContexteSerialisation(FContexte);
    {
      // The inner scope ends the formatter before the size is measured and the content is used.
      std::unique_ptr<TNetFormatter> formateur = classe->CreerSurFichier(*this, *FFichier, FListe->GetSourceSecret());
      AjouterErreur(formateur->EcrireEntete(AModeEcriture, ADateLimite), resultat, message);
      const String messageBloc = Format(FichierNetBase_RS_ErreurEcritureBloc, FNomFichier);
      // The blocks follow the order of FNetDonnees. An error returned for one is gathered and the
      // next is still written.
      for (TCustomNetDonnee* item : FNetDonnees) AjouterErreur(formateur->EcrireBlocDonnees(*item), resultat, messageBloc);
    }
    const int64_t taille = flux.GetSize() - debutContenu;
    FTailleDerniereEcriture = taille;
    if (directe != nullptr) {
      if (enBloc) {
        if (taille > UINT32_MAX)
          throw EExceptionEcritureFichierPhysique(
              Creer<TErreur>(ChargerChaineRessource(NetFormatter_RS_TailleEcriteNonValide)));
        // Goes back to fill in the length. With a start at 100 and 5000 bytes of content, 5000 is
        // written at 100 and the content runs from 104 to 5104.
        directe->SetPosition(ecritureDirecte.Debut);
        ACible->EcrireCardinal(static_cast<uint32_t>(taille));
      }
      // Puts the stream behind the content again, where the caller's next write belongs.
      directe->SetPosition(debutContenu + taille);
      // Marks the write as ended, so the destructor no longer cuts the target back.
      ecritureDirecte.Flux = nullptr;
    } else if (ACible == nullptr) {
      try {
        // The base is complete in memory by now, so an error while serialising it has left the
        // file's former content in place.
        garde->RemplacerContenu(memoire);
      } catch (const EResultat&) {
        throw;
      } catch (const std::exception& e) {
        // Given the physical type so that EcrireBase recognises it and may reopen the file for a
        // second try.
        throw EExceptionEcritureFichierPhysique(ErreurFichierNetBase(MessageException(e)));
      }
      // The file holds the base whole, without journal.
      FTailleCorps = memoire.GetSize();
      // The earlier appends are gone with the old content, and a later flush must not cut the new
      // one back to a size from before.
      FTailleAvantAjouts = -1;
      FCommandesAjoutees = false;
      // The content is known again, so commands may be appended even after a failed flush.
      FJournalRefuse = false;
      if (FObservateur && (AOptions & kEcritureObserverNouveauContenu) != 0) {
        memoire.SetPosition(0);
        FObservateur->Contenu(memoire);
      }
    } else {
      EcrireContenuNetBase(memoire, *ACible, enBloc);
    }
  } catch (const EExceptionEcritureFichierPhysique&) {
    // Kept out of the gathering below, which would change its type and so prevent the second try.
    throw;
  } catch (EResultat& e) {
    AjouterErreur(e.GetResultat(), resultat, message);
    throw EExceptionEcritureFichier(resultat);
  } catch (const std::exception& e) {
    AjouterErreur(ErreurFichierNetBase(MessageException(e)), resultat, message);
    throw EExceptionEcritureFichier(resultat);
  }
  return resultat;
}

}  // namespace ql
