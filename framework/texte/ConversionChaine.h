// Conversions between texts, bytes and their textual forms: hexadecimal,
// Base64 of the ANSI bytes, round trips through a text encoding, a
// file-name-safe ASCII form, the ISO 8859-1 reading of bytes, and the
// cutting of a text at a separator. Every function keeps no state and may be
// called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Encodage.h"
#include "framework/objets/ClasseFinalisable.h"

namespace ql {

QL_RESOURCESTRING(ConversionChaine_RS_ValeurHexaIncorrecte, u"Valeur héxadécimale incorrecte")

// Hexadecimal: two digits a byte, the high nibble first.

// The 2 × ACompte digits of the bytes, from "0123456789ABCDEF" or
// "0123456789abcdef".
String OctetsEnHexa(const void* AOctets, size_t ACompte, bool AMajuscules);
String TableauOctetsEnHexa(const std::vector<uint8_t>& AOctets, bool AMajuscules);

// True and the value 0 to 15 for "0"-"9", "A"-"F", "a"-"f"; false for any
// other character (AValeur unchanged).
bool ChiffreHexa(char16_t ACaractere, uint8_t& AValeur);

// The bytes of a text of exactly 2 × ACompte hexadecimal digits into
// ADestination. False for another length, or at the first pair holding a
// character that is no digit (the bytes before it are written).
bool TryHexaEnOctets(StringView ATexte, void* ADestination, size_t ACompte);
// The same; false raises EConvertError "Valeur héxadécimale incorrecte".
void HexaEnOctets(StringView ATexte, void* ADestination, size_t ACompte);

// AOctets gets length(ATexte) div 2 bytes, then TryHexaEnOctets into them.
bool TryHexaEnTableauOctets(StringView ATexte, std::vector<uint8_t>& AOctets);
// The bytes; failure raises EConvertError "Valeur héxadécimale incorrecte".
std::vector<uint8_t> HexaEnTableauOctets(StringView ATexte);

// The UTF-8 bytes of the upper-case hexadecimal text of the bytes, and back.
std::vector<uint8_t> TableauOctetsEnHexaUtf8(const std::vector<uint8_t>& AOctets);
std::vector<uint8_t> HexaUtf8EnTableauOctets(const std::vector<uint8_t>& AHexaUtf8);

// The Base64 text (standard alphabet, padding, no line breaks) of the text's
// bytes in the system's ANSI code page.
String ChaineEnBase64Ansi(StringView ATexte);

// Frees an encoding unless it is one of the shared standard encodings, and
// sets the variable to nullptr in both cases. For variables that hold either
// a standard encoding or one of their own (released from GetEncoding's
// std::unique_ptr).
void LibererEncodage(const TEncoding*& AEncodage);

// The encoding announced by a byte-order mark at the start of AOctets
// (UTF-8, UTF-16 LE or BE): AEncodage becomes that standard encoding and the
// mark's length is returned; without a mark AEncodage becomes
// AEncodageParDefaut and 0 is returned. Whatever AEncodage held before is
// not looked at.
int DetecterEncodageTampon(const std::vector<uint8_t>& AOctets, const TEncoding*& AEncodage,
                           const TEncoding* AEncodageParDefaut);

// The text encoded with AEncodage and decoded back: what the encoding
// cannot represent is replaced as the encoding replaces it ("?").
String ConvertirParEncodage(StringView ATexte, const TEncoding& AEncodage);

// A form of the text fit for a file name: ligatures expanded ("œ" → "oe"),
// converted to ASCII and back (what ASCII cannot hold becomes "?"), spaces
// turned into "_", then every ? * , " ~ / \ < > : | removed (the "?" of
// the conversion with them).
String NomFichierCompatible(StringView ATexte);

// The class library's Boolean texts: "-1" for true, "0" for false.
String BooleenEnChaine(bool AValeur);
// The class library's reading of a Boolean: a decimal integer (true unless
// 0) or "True"/"False" in any case; false (AValeur untouched) for anything
// else.
bool TryChaineEnBooleen(StringView ATexte, bool& AValeur);
// The same; false raises EConvertError "'<text>' n'est pas une valeur
// booléenne correcte".
bool ChaineEnBooleen(StringView ATexte);
// A decimal 32-bit integer read as TryChaineEnEntier reads it; anything else
// raises EConvertError "'<text>' n'est pas une valeur entière correcte".
int32_t ChaineEnEntier(StringView ATexte);

// A text of the same length, each character's code being the byte (the
// ISO 8859-1 reading), and back: each byte the low 8 bits of the character.
String OctetsEnChaine(const std::vector<uint8_t>& AOctets);
std::vector<uint8_t> ChaineEnOctets(StringView ATexte);

class TMethodesConversionChaine : public TClasseNonInstanciable {
 public:
  // The part of ATexteADecoder before the first occurrence of ASeparateur;
  // ATexteADecoder becomes what follows that occurrence. When ASeparateur
  // does not occur, the whole text and ATexteADecoder becomes empty. An
  // empty separator gives the whole text and leaves ATexteADecoder as it is.
  static String DecodeTexte(String& ATexteADecoder, StringView ASeparateur);
};

}  // namespace ql
