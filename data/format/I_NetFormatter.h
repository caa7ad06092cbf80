// The operations of a NetBase file's formatter, and what it asks of the file
// object it works for and of the database object behind it.
//
// The file object drives a full write (header, one data block per item,
// commands appended later) and a read (header, data blocks while the next is
// one, command blocks while the next is one); the formatter writes and reads
// the blocks. Results are none when all went well, else the errors gathered.
#pragma once

#include <cstdint>

#include "framework/application/Type_Version.h"
#include "framework/serialisation/Serialisation.h"
#include "framework/serialisation/resultats/I_Resultat.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

class TCustomNetDonnee;
class TCommandeModification;
struct IGestionSecretChiffrementSymetrique;

// The header a read hands to the database object.
struct TypeEnteteLuNetBase {
  String IdentifiantBase;
  uint32_t Flags = 0;
  // The writer product's code: the database's header format byte.
  uint8_t ProduitEcrivain = 0;
  uint8_t GenreLogicielEcrivain = 0;
  uint8_t PaysDistribution = 0;
  TypeVersion VersionDonnees;
  IPtr<IGestionSecretChiffrementSymetrique> GestionSecret;
};

// The database object as the formatter sees it.
struct IBaseNetFormatter : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3F6C2A1E-97B4-4D08-A5E3-1C8D7F20B946}");

  // ---- Writing a header
  virtual TypeVersion GetVersionCourante() = 0;
  virtual uint8_t GetProduitEcrivain() = 0;
  virtual uint8_t GetGenreLogicielEcrivain() = 0;
  virtual uint8_t GetPaysDistribution() = 0;
  // The provider of the enciphered secret block.
  virtual IPtr<IGestionSecretChiffrementSymetrique> GetFournisseurSecret() = 0;
  // The base is being written as a copy (database state 10).
  virtual bool EcritureEnCopie() = 0;
  // The number of named data items (one "DATA" block each).
  virtual int32_t GetNombreNetDonneesNommees() = 0;
  // Empty while the base is written as a copy.
  virtual String GetIdentifiantBase() = 0;
  virtual uint32_t GetDrapeauxEntete() = 0;
  // Before a support base is written: raises when the base may not be
  // written in that form.
  virtual void VerifierDrapeauxEntete() = 0;

  // ---- Reading
  // The header read: the base takes its identifier, flags, writer product,
  // country and secret manager, sets its data version as read, and, while a
  // base is read from a stream, prepares the opening.
  virtual void RecevoirEntete(const TypeEnteteLuNetBase& AEntete) = 0;
  // The item stored under ANom (translated by the base when it holds a
  // translator); none when it is unknown or marked to be skipped.
  virtual TCustomNetDonnee* TrouverNetDonneeALire(const String& ANom) = 0;
};

// The file object as the formatter sees it.
struct IFichierNetBase : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B21E6F3D-58A7-4C19-8D2E-6A4F0B93C7D1}");

  // The file's name, for messages.
  virtual String GetNomFichier() = 0;
  // The open file as a formatter (none while the file is closed), and the
  // extension of its name (with its '.').
  virtual IFormatter* GetFichierReseauOuvert() = 0;
  virtual String GetExtension() = 0;
  virtual IBaseNetFormatter* GetBaseNetFormatter() = 0;
  // The "PARAM" payload: written (nothing in this system) and read.
  virtual void EcrireParametres(IFormatter& AFormateur) = 0;
  virtual void LireParametres(IFormatter& AFormateur) = 0;
};

// Where the journal of a read ended: the end of the last complete block, and
// the bytes after it that form no complete "CMD" block (a torn append, or
// any other bytes). The file object cuts them off before appending.
struct TypeFinJournalNetBase {
  int64_t FinDernierBlocComplet = 0;
  int64_t LongueurQueue = 0;
};

struct INetFormatter : virtual IFormatter {
  static constexpr TGUID IID = QL_GUID("{6D1A9C3B-0E52-4B87-9F14-C7A2E85D3B60}");

  // 1: the file header, the base header and the parameter block.
  [[nodiscard]] virtual IPtr<IResultat> LireEntete(uint8_t AGenreEntete) = 0;
  // 2: the "DATA" tag follows (consumed); when not, checks the number of
  // blocks read against the announced one.
  virtual bool BlocDonneesSuivant() = 0;
  // 3: one data block after its tag; AItem is the item read (none when
  // skipped).
  [[nodiscard]] virtual IPtr<IResultat> LireBlocDonnees(TCustomNetDonnee*& AItem) = 0;
  // 4: the "CMD" tag follows (consumed).
  virtual bool BlocCommandeSuivant() = 0;
  // 5: one command block after its tag.
  [[nodiscard]] virtual IPtr<IResultat> LireBlocCommande(IPtr<TCommandeModification>& ACommande) = 0;
  // 6: the whole header.
  [[nodiscard]] virtual IPtr<IResultat> EcrireEntete(uint8_t AModeEcriture, TDateTime ADateLimite) = 0;
  // 7: one data block.
  [[nodiscard]] virtual IPtr<IResultat> EcrireBlocDonnees(TCustomNetDonnee& AItem) = 0;
  // 8: one command block at the end of the stream.
  [[nodiscard]] virtual IPtr<IResultat> EcrireBlocCommande(TCommandeModification& ACommande) = 0;
};

}  // namespace ql
