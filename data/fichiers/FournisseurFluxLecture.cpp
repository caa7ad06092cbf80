/*
 * Lets a file object read its base from another stream for a while. Preparer obtains and fills a
 * stream, rewinds it, wraps it in a network file and exchanges that for the file object's own,
 * which waits in FPrecedent until Liberer puts it back. Subclasses decide which stream is used,
 * what fills it and what follows the restoration. Since there is one FPrecedent, a Preparer must
 * be matched by Liberer before the next.
 */
#include "data/fichiers/FournisseurFluxLecture.h"

#include <memory>
#include <utility>
#include <vector>

#include "data/fichiers/FichierNetBase.h"
#include "data/netdonnees/NetException.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/serialisation/I_BinaryFormatter.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "framework/systeme/QLFile.h"

namespace ql {

TFournisseurFluxLecture::~TFournisseurFluxLecture() = default;

void TFournisseurFluxLecture::Preparer(TFichierNetBase& AFichier) {
  TStream* flux = FournirFlux(AFichier);
  const bool possede = flux == nullptr;
  std::unique_ptr<TMemoryStream> memoire;
  if (possede) {
    memoire = std::make_unique<TMemoryStream>();
    flux = memoire.get();
  }
  // Must precede the exchange: the locked-file source copies from the network file AFichier still
  // holds. If it throws, AFichier is unchanged and FPrepare stays false.
  Remplir(*flux, AFichier);
  flux->SetPosition(0);
  IPtr<TFichierReseau> installe = TFichierReseau::CreateSurFlux(possede ? memoire.release() : flux, possede);
  FPrecedent = AFichier.EchangerFichierReseau(std::move(installe));
  FPrepare = true;
}

void TFournisseurFluxLecture::Liberer(TFichierNetBase& AFichier) {
  // A flag rather than a test of FPrecedent, which is legitimately empty when no file was open; a
  // repeated call would otherwise install none and close the restored file.
  if (!FPrepare) return;
  FPrepare = false;
  // The installed network file goes with the exchange.
  (void)AFichier.EchangerFichierReseau(std::move(FPrecedent));
  ApresRestauration(AFichier);
}

void TFournisseurFluxLectureFichiersVerrouilles::Remplir(TStream& AFlux, TFichierNetBase& AFichier) {
  TFichierReseau* fichier = AFichier.GetFichierReseau();
  if (fichier == nullptr || fichier->GetFlux() == nullptr)
    throw EExceptionLectureFichier(Creer<TErreur>(
        Format(FournisseurFluxLecture_RS_FichierNonVerrouille, TFile::ExpandName(AFichier.GetNomFichier()))));
  TStream& source = *fichier->GetFlux();
  const int64_t position = source.GetPosition();
  const int64_t taille = source.GetSize();
  int64_t copies = 0;
  // Room for the whole file at once, rather than growing block after block.
  AFlux.AjusterCapacite(taille);
  try {
    copies = AFlux.CopyFrom(source, 0);  // the whole file, from its start, by 1 MiB blocks
  } catch (const EReadError&) {
  }
  // Reached after a read error too, with copies still 0, so a non-empty file gets its position
  // back before the size check raises.
  source.SetPosition(position);
  if (copies != taille) throw EExceptionLectureFichier(Creer<TErreur>(String()));
}

void TFournisseurFluxLectureFichiersVerrouilles::ApresRestauration(TFichierNetBase& AFichier) {
  // The copy read holds the file's bytes at their offsets: a torn tail it
  // showed is the file's own, and so is where its journal starts.
  AFichier.CouperQueueJournalLu();
  AFichier.RetenirCorpsLu();
}

TFournisseurFluxLectureFluxAgglomere::TFournisseurFluxLectureFluxAgglomere(IPtr<IFormatter> ASource)
    : FSource(std::move(ASource)) {}

void TFournisseurFluxLectureFluxAgglomere::Remplir(TStream& AFlux, TFichierNetBase&) {
  auto* binaire = dynamic_cast<IBinaryFormatter*>(FSource.Get());
  if (binaire == nullptr) throw EExceptionLectureStream(Creer<TErreur>(String()));
  binaire->LireFlux(AFlux);
}

TFournisseurFluxLectureFluxMemoireBrut::TFournisseurFluxLectureFluxMemoireBrut(IPtr<IFormatter> ASource)
    : FSource(std::move(ASource)) {}

TStream* TFournisseurFluxLectureFluxMemoireBrut::FournirFlux(TFichierNetBase&) { return FSource->GetFlux(); }

TLectureDepuisFournisseur::TLectureDepuisFournisseur(IFournisseurFluxLecture& ASource, TFichierNetBase& AFichier)
    : FSource(ASource), FFichier(AFichier) {
  // If Remplir throws here, the destructor does not run, and nothing needs restoring.
  FSource.Preparer(FFichier);
}

TLectureDepuisFournisseur::~TLectureDepuisFournisseur() { FSource.Liberer(FFichier); }

}  // namespace ql
