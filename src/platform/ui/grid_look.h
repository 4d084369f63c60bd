// StylePlainGrid and FitFigureColumns: the shared look of plain grids and the widths of figure columns.
#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <string_view>

namespace vrn::platform {

class TStringGrid;

// The look of a plain owner-drawn grid (the comparison's and the indicator's): flat, white,
// silver fixed cells, 20 px rows, whole-row selection, drawn by its OnDrawCell alone.
// `objectName` names the grid.
void StylePlainGrid(TStringGrid* grid, const char* objectName);

// Pixels a column of `grid` needs to show `text` whole, as PaintGridCell and the grid's own
// drawing write it on the grid's screen: its advance in the cell font and in the grid's
// font, whichever is wider, and kFigurePadding on either side.
int FigureColumnWidth(const TStringGrid& grid, const QString& text);

// One width for figure columns of a grid, from the texts put into them: the width it starts
// from, or more where a figure (IsFigureText) needs it, as FigureColumnWidth measures it (a
// text of plain characters by their advances, a pixel to spare). Texts are best added as they
// are written, while they are at hand: a load writes thousands.
class FigureColumnFit {
public:
    FigureColumnFit(const TStringGrid& grid, int width);
    void Add(const QString& text);
    void Add(std::string_view utf8)
    {
        if (!cannotWiden(utf8))
            addWritten(utf8);
    }
    int Width() const { return width_; }
    // Gives the columns first..last of `grid` the width.
    void Apply(TStringGrid& grid, int first, int last) const;

private:
    // The advance of a text of plain characters (digits, signs, point, comma, exponent, "%",
    // blank) from theirs, with a pixel to spare for kerning; < 0 for any other text.
    template <class Text> qreal plainAdvance(const Text& text) const;
    // True when `utf8` of plain characters could not need more than the width, and no other
    // text of its bytes could be a figure: the common case of a load, told without measuring.
    bool cannotWiden(std::string_view utf8) const
    {
        if (utf8.size() > shortBytes_)
            return false;
        // Of the other characters only the digits beyond ASCII and the white space that
        // trimming takes off can be part of a figure: every other byte is ASCII and no white
        // space but the blank.
        unsigned other = 0;
        for (const char c : utf8) {
            const unsigned b = static_cast<unsigned char>(c);
            other |= static_cast<unsigned>(b >= 0x80)
                | static_cast<unsigned>(b - '\t' <= unsigned('\r' - '\t'));
        }
        return other == 0;
    }
    void addWritten(std::string_view utf8);
    void setWidth(int width);
    void addPlain(qreal advance, const QString& text);
    void addMeasured(const QString& text);

    const TStringGrid& grid_;
    // The advances of the plain characters in both fonts, the wider of each, and the widest.
    struct PlainAdvances {
        std::array<qreal, 128> of{};
        qreal widest = 0;
    };
    static const PlainAdvances& advancesFor(const TStringGrid& grid);
    const PlainAdvances& advances_;
    int width_ = 0;
    // The most bytes of plain characters that cannot need more than the width.
    size_t shortBytes_ = 0;
};

// Gives the columns first..last of `grid` one width: `width`, or more where a figure in them
// needs it (FigureColumnFit), so that none shows as a "#" fill.
void FitFigureColumns(TStringGrid& grid, int first, int last, int width);

} // namespace vrn::platform
