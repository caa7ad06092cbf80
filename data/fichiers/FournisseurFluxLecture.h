// The read sources of a load (IFournisseurFluxLecture): the locked base file
// copied whole into memory (opening and creating a base), the aggregated
// stream a binary formatter carries, or a formatter's own stream read in
// place from its start.
#pragma once

#include "data/fichiers/I_FournisseurFluxLecture.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TFichierReseau;
class TStream;
struct IFormatter;

QL_RESOURCESTRING(FournisseurFluxLecture_RS_FichierNonVerrouille, u"Fichier %s non verrouillé")

class TFournisseurFluxLecture : public TImplemente<TObjetInterfacable, IFournisseurFluxLecture> {
  QL_CLASSE(TFournisseurFluxLecture, TObjetInterfacable)

 public:
  TFournisseurFluxLecture() : TImplemente(true) {}
  ~TFournisseurFluxLecture() override;

  void Preparer(TFichierNetBase& AFichier) override;
  void Liberer(TFichierNetBase& AFichier) override;

 protected:
  // The stream to read, not owned; none makes Preparer read from a memory
  // stream of its own.
  virtual TStream* FournirFlux(TFichierNetBase&) { return nullptr; }
  // Fills AFlux (the one FournirFlux gave, or the memory stream).
  virtual void Remplir(TStream& AFlux, TFichierNetBase& AFichier) = 0;
  // Run once AFichier has its own network file back.
  virtual void ApresRestauration(TFichierNetBase&) {}

 private:
  IPtr<TFichierReseau> FPrecedent;  // the file object's own, kept aside
  bool FPrepare = false;
};

// Copies the whole of the file object's open (locked) file into memory, in
// 1 MiB blocks. EExceptionLectureFichier "Fichier %s non verrouillé" (its full
// path) when no file is open; without message when the copy falls short. A
// torn tail the read found is cut off the file once it is back.
class TFournisseurFluxLectureFichiersVerrouilles : public TFournisseurFluxLecture {
  QL_CLASSE(TFournisseurFluxLectureFichiersVerrouilles, TFournisseurFluxLecture)

 protected:
  void Remplir(TStream& AFlux, TFichierNetBase& AFichier) override;
  void ApresRestauration(TFichierNetBase& AFichier) override;
};

// Reads the aggregated stream ASource (a binary formatter) carries at its
// position into memory.
class TFournisseurFluxLectureFluxAgglomere : public TFournisseurFluxLecture {
  QL_CLASSE(TFournisseurFluxLectureFluxAgglomere, TFournisseurFluxLecture)

 public:
  explicit TFournisseurFluxLectureFluxAgglomere(IPtr<IFormatter> ASource);

 protected:
  void Remplir(TStream& AFlux, TFichierNetBase& AFichier) override;

 private:
  IPtr<IFormatter> FSource;
};

// Reads ASource's own stream in place, from its start whatever its position.
class TFournisseurFluxLectureFluxMemoireBrut : public TFournisseurFluxLecture {
  QL_CLASSE(TFournisseurFluxLectureFluxMemoireBrut, TFournisseurFluxLecture)

 public:
  explicit TFournisseurFluxLectureFluxMemoireBrut(IPtr<IFormatter> ASource);

 protected:
  TStream* FournirFlux(TFichierNetBase& AFichier) override;
  void Remplir(TStream&, TFichierNetBase&) override {}

 private:
  IPtr<IFormatter> FSource;
};

// Reads through ASource for the time of a scope: prepared at construction,
// released (the file object's own network file back) at its end, failure or
// not.
class TLectureDepuisFournisseur {
 public:
  TLectureDepuisFournisseur(IFournisseurFluxLecture& ASource, TFichierNetBase& AFichier);
  ~TLectureDepuisFournisseur();
  TLectureDepuisFournisseur(const TLectureDepuisFournisseur&) = delete;
  TLectureDepuisFournisseur& operator=(const TLectureDepuisFournisseur&) = delete;

 private:
  IFournisseurFluxLecture& FSource;
  TFichierNetBase& FFichier;
};

}  // namespace ql
