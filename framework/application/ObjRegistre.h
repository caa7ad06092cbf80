// Text values of the registry's stand-in (platform/systeme/MagasinRegistre): read
// from the machine store or the user's, written to the user's. TRegistre
// never raises for a store failure: each call clears WasError, and a failure
// sets it with an English message (kept until the next failure replaces it).
//
// A store may carry the key path of an application's own values in the user
// store ("Software\Quorlane\<product>\<main version>\"); the program's
// start sets up one such store for the whole process
// (InitialiserRegistreProcessus).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"

namespace ql {

struct IInformationApplication;
struct TypeVersion;

// Paths, value names and values written are at most this many characters;
// a longer one fails (it is never cut).
inline constexpr std::size_t kLongueurMaxTexteRegistre = 16384;
// A value read holds at most this many bytes.
inline constexpr std::size_t kTailleMaxValeurLueRegistre = 16383;

// The folders of the two stores: the maker's folder under the machine's data
// root (DossierDonneesMachine), and under the user's configuration folder.
String DossierRegistreMachine();
String DossierRegistreUtilisateur();

// The bytes of a text value (REG_SZ): UTF-16 little-endian, no final null.
std::vector<uint8_t> OctetsTexteRegistre(StringView ATexte);
// The text of a value's bytes, whatever its type: UTF-16 little-endian up to
// the first null character; an odd last byte pairs with a zero.
String TexteDepuisOctetsRegistre(const std::vector<uint8_t>& AOctets);
// The bytes of a 32-bit value (REG_DWORD), little-endian; and back, false
// unless there are exactly four bytes.
std::vector<uint8_t> OctetsDwordRegistre(uint32_t AValeur);
bool DwordDepuisOctetsRegistre(const std::vector<uint8_t>& AOctets, uint32_t& AValeur);

// The key path of an application's values in the user store:
// "Software\Quorlane\" + AIdProduit + "\" + the main version (the first
// number, then the second shifted right by 8 bits) written with "." + "\".
// Every release of one main version shares it.
String CleRegistreApplication(StringView AIdProduit, const TypeVersion& AVersion);

class TRegistre {
 public:
  // The stores of DossierRegistreMachine and DossierRegistreUtilisateur.
  TRegistre();
  // The stores of two given folders.
  TRegistre(String ADossierMachine, String ADossierUtilisateur);

  // The key path of the application's values in the user store; empty
  // unless set.
  const String& CleApplication() const { return FCleApplication; }
  void SetCleApplication(String ACle) { FCleApplication = std::move(ACle); }
  // LireUserClef and EcrireUserClef under CleApplication (named without its
  // final "\", which the stores refuse).
  String LireValeurApplication(StringView AKey) { return LireUserClef(ClefApplicationMagasin(), AKey); }
  void EcrireValeurApplication(StringView AKey, StringView AValue) {
    EcrireUserClef(ClefApplicationMagasin(), AKey, AValue);
  }

  // The text of value AKey under key APath of the machine store; empty on
  // failure.
  String LireClef(StringView APath, StringView AKey);
  // The same in the user store.
  String LireUserClef(StringView APath, StringView AKey);
  // Creates key APath of the user store when missing and sets its value
  // AKey to AValue (REG_SZ, UTF-16 without a final null).
  void EcrireUserClef(StringView APath, StringView AKey, StringView AValue);

  bool WasError() const { return FWasError; }
  const String& ErrorMessage() const { return FErrorMessage; }

 private:
  String Lire(const String& ADossier, StringView APath, StringView AKey);
  void Echouer(String AMessage);
  StringView ClefApplicationMagasin() const;

  String FDossierMachine;
  String FDossierUtilisateur;
  String FCleApplication;
  bool FWasError = false;
  String FErrorMessage;
};

// The per-user registry store of the process, on the default stores, with
// the key path of AInformation's product and version (CleRegistreApplication).
// The program sets it up once as it starts; set up again, it is replaced.
// Main thread only (checked in the builds with checks).
void InitialiserRegistreProcessus(IInformationApplication& AInformation);
// The store set up above; nullptr before.
TRegistre* RegistreProcessus();

}  // namespace ql
