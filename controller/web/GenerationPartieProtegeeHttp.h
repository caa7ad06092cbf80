// The protected parts of the web client's sources: at the end of some
// TypeScript, JavaScript and SCSS files, a generated block between two
// marker lines mirrors enumerations and constants of this program, so that
// the browser's code and the controller agree on their names and values.
// The debug form of a web project calls GenererPartieProtegee for each
// source file it scans; a file whose name matches no row of the block table
// is never touched.
//
// - TGenerationPartieProtegeeHttp: the generator and the rows shared by the
//   products (GetContenuPartieProtegee), GenererEnum<T> from the type
//   information of QL_ENUMERATION;
// - TGenerationPartieProtegeeHttpControleur: adds the controller's own rows.
//
// A file whose block is already current is left as it is (same bytes, same
// date). Otherwise it is written again in UTF-8 with a byte-order mark, the
// text before the block kept, through platform::RemplacerFichier (a
// temporary file, fsync, rename): a failure leaves the old file whole. The
// closing line carries the CRC-32 of the block's UTF-8 bytes (zlib's,
// continued from $FFFFFFFF); it is written, never read back. Paths are
// compared with "\" separators ("/" read as "\"), names without regard to
// case.
#pragma once

#include <cstdint>
#include <optional>

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfo.h"
#include "framework/objets/ObjetInterfacable.h"
#include "web/I_PartieProtegeeHttp.h"

namespace ql {

// The constants the password entry of the web client mirrors.
inline constexpr int32_t kTailleMaxMotDePasseClientWeb = 32;
inline constexpr int32_t kTailleMaxLoginClientWeb = 128;
// The e-mail pattern of the web client, as a regular expression.
inline constexpr char16_t kRegExEmailClientWeb[] = u"^([^\\s@\\.]+\\.)*[^\\s@\\.]+@([^\\s@\\.]+\\.)+[^\\s@\\.]+$";

// The marker lines of one kind of file.
struct TypeMarqueursPartieProtegee {
  StringView Ouverture;        // the whole opening line
  StringView DebutFermeture;   // the closing line up to its CRC
  StringView FinFermeture;     // what ends the closing line
};

class TGenerationPartieProtegeeHttp : public TImplemente<TObjetInterfacable, IPartieProtegeeHttp> {
  QL_CLASSE(TGenerationPartieProtegeeHttp, TObjetInterfacable)

 public:
  static constexpr TypeMarqueursPartieProtegee kMarqueurs = {
      u"/*»»»»»»»»»» PARTIE PROTÉGÉE A NE PAS MODIFIER ! ««««««««««*/", u"/*»»»»»»»»»» FIN PARTIE PROTÉGÉE | ",
      u" ««««««««««*/"};
  static constexpr TypeMarqueursPartieProtegee kMarqueursScss = {
      u"//»»»»»»»»»» PARTIE PROTÉGÉE A NE PAS MODIFIER ! ««««««««««*/", u"//»»»»»»»»»» FIN PARTIE PROTÉGÉE | ",
      u" ««««««««««*/"};

  TGenerationPartieProtegeeHttp() : TImplemente(true) {}

  // Brings the file's block up to date (see above). A file that cannot be
  // read or written raises the platform's file error.
  void GenererPartieProtegee(StringView AFichier) override;

  // The text of the block of that file, empty when it has none.
  [[nodiscard]] virtual String GetContenuPartieProtegee(StringView AFichier);

  // The markers of a file: the "//" pair for ".scss" (any case).
  [[nodiscard]] static const TypeMarqueursPartieProtegee& MarqueursFichier(StringView AFichier);
  // The file's new text for the block AContenu, or none when its block is
  // current already (ATexte without its byte-order mark).
  [[nodiscard]] static std::optional<String> TexteAvecPartieProtegee(StringView ATexte, StringView AContenu,
                                                                     const TypeMarqueursPartieProtegee& AMarqueurs);

  // The enumeration T as a TypeScript enum with its export, every line
  // ended by CR LF: "/** @enum */" or the comment's block, "enum <name> {",
  // one member a line ("Nom = 0", or "Nom = 'Nom'" with
  // AValeursChaines), "}", "export {<name>};". The name is ANom, else the
  // type's. A type without enumeration information gives an empty text.
  template <class T>
  [[nodiscard]] static String GenererEnum(bool AValeursChaines, StringView ACommentaire = {}, StringView ANom = {}) {
    if constexpr (requires { QlTypeInfo(static_cast<const T*>(nullptr)); }) {
      return GenererEnumDeTypeInfo(TypeInfo<T>(), AValeursChaines, ACommentaire, ANom);
    } else {
      return {};
    }
  }
  [[nodiscard]] static String GenererEnumDeTypeInfo(const TTypeInfo* AInfo, bool AValeursChaines,
                                                    StringView ACommentaire, StringView ANom);

 protected:
  // Whether the file's path, "/" read as "\", ends with ANom (any case).
  [[nodiscard]] static bool NomFichierFinitPar(StringView AFichier, StringView ANom);
};

class TGenerationPartieProtegeeHttpControleur final : public TGenerationPartieProtegeeHttp {
  QL_CLASSE(TGenerationPartieProtegeeHttpControleur, TGenerationPartieProtegeeHttp)

 public:
  // The shared rows, then the controller's.
  [[nodiscard]] String GetContenuPartieProtegee(StringView AFichier) override;
};

}  // namespace ql
