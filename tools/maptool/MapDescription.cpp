/*
 * Turns the text of a map description into a CMapFile in one forward pass, or stops at a fault,
 * logs it with its line and returns nothing. A loop takes one meaningful line at a time and hands
 * its first word to a dispatcher, which picks the handler for the rest of the line; the grid
 * handler pulls its own rows from the same input. The handlers share the map being built, a hex
 * grid of the same size for neighbour and radius questions, and the legend of symbols. The size
 * must come first, legend entries before the rows that use them, and rivers, crossings, closed
 * sides and cities after the grid.
 */
#include "tools/maptool/MapDescription.h"

#include "framework/battle/map/HexGrid.h"
#include "utility/Log.h"

#include <map>
#include <sstream>
#include <vector>

namespace {

// Serves one text only: the input is consumed and the finished map is moved out.
class CParser {
public:
    CParser(const std::string& text, const std::string& name) : m_input(text), m_name(name) {}

    std::optional<CMapFile> Run()
    {
        std::string line;
        while (NextLine(line)) {
            std::istringstream words(line);
            std::string keyword;
            words >> keyword;
            if (!ParseLine(keyword, words))
                return std::nullopt;
        }
        // A size line alone yields an empty map, so the grid is required as well. The log then
        // names the last line read.
        if (!m_sized || !m_gridRead) {
            Fail(m_sized ? "no grid" : "no size line");
            return std::nullopt;
        }
        // The explicit move is needed because a member is not moved implicitly on return; without
        // it the whole map would be copied.
        return std::move(m_map);
    }

private:
    // Counts skipped lines too, so that the number in a message matches the file. A carriage
    // return counts as blank, which lets files with Windows line ends through.
    bool NextLine(std::string& line)
    {
        while (std::getline(m_input, line)) {
            ++m_lineNumber;
            const size_t comment = line.find('#');
            if (comment != std::string::npos)
                line.erase(comment);
            if (line.find_first_not_of(" \t\r") != std::string::npos)
                return true;
        }
        return false;
    }

    // Returns false so that a handler can log and give up in one statement.
    bool Fail(const std::string& what)
    {
        LogError("%s:%d: %s", m_name.c_str(), m_lineNumber, what.c_str());
        return false;
    }

    bool ParseLine(const std::string& keyword, std::istringstream& words)
    {
        if (keyword == "size")
            return ParseSize(words);
        // The other handlers index the cells or ask the grid, and both get their dimensions from
        // the size line.
        if (!m_sized)
            return Fail("'" + keyword + "' before the size line");
        if (keyword == "terrain")
            return ParseTerrain(words);
        if (keyword == "grid")
            return ParseGrid();
        // Reading the grid overwrites whole cell records, so edge bits set earlier would be lost.
        if (!m_gridRead)
            return Fail("'" + keyword + "' before the grid");
        if (keyword == "river" || keyword == "crossing" || keyword == "closed")
            return ParseSides(keyword, words);
        if (keyword == "city")
            return ParseCity(words);
        return Fail("unknown line '" + keyword + "'");
    }

    bool ParseSize(std::istringstream& words)
    {
        int columns = 0;
        int rows = 0;
        // A second size line is refused, since it would replace the map and all that was read into
        // it.
        if (m_sized || !(words >> columns >> rows) || !AtEnd(words) || !CMapFile::IsValidSize(columns, rows))
            return Fail("size needs one line of columns and rows within the map limits");
        m_map = CMapFile::MakeEmpty(columns, rows);
        m_grid = CHexGrid(columns, rows, false);
        m_sized = true;
        return true;
    }

    // "<terrain>" or "<terrain>:<variant>", each 0..255.
    static bool ParseLayer(const std::string& value, uint8_t& terrain, uint8_t& variant)
    {
        std::istringstream in(value);
        int t = -1;
        // Read as int: extraction into a uint8_t would take one character, and 256 would wrap to 0
        // before the range check.
        int v = MapCellRecord::NO_VARIANT;
        char colon = 0;
        if (!(in >> t))
            return false;
        if (in >> colon && (colon != ':' || !(in >> v)))
            return false;
        // Rejects leftovers: "12:3x" gives 12 and 3, then stops at the x. A plain "12" has already
        // reached the end when the colon is looked for.
        if (!in.eof() && in.peek() != EOF)
            return false;
        if (t < 0 || t > 255 || v < 0 || v > 255)
            return false;
        terrain = uint8_t(t);
        variant = uint8_t(v);
        return true;
    }

    bool ParseTerrain(std::istringstream& words)
    {
        std::string symbol;
        if (!(words >> symbol) || symbol.size() != 1)
            return Fail("terrain needs a one-character symbol");
        MapCellRecord cell;
        bool hasBase = false;
        std::string item;
        while (words >> item) {
            const size_t equals = item.find('=');
            const std::string key = item.substr(0, equals);
            // An item without '=' gets an empty value, which fails as a layer even if its key is
            // known.
            const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
            bool ok = false;
            if (key == "base") {
                ok = ParseLayer(value, cell.baseTerrain, cell.baseVariant);
                hasBase = ok;
            } else if (key == "overlay") {
                ok = ParseLayer(value, cell.overlayTerrain, cell.overlayVariant);
            } else if (key == "decoration") {
                ok = ParseLayer(value, cell.decorationTerrain, cell.decorationVariant);
            }
            if (!ok)
                return Fail("terrain item '" + item + "' is not base=, overlay= or decoration= <0..255>[:<0..255>]");
        }
        if (!hasBase)
            return Fail("terrain '" + symbol + "' has no base=");
        if (m_legend.count(symbol[0]))
            return Fail("terrain '" + symbol + "' is defined twice");
        m_legend[symbol[0]] = cell;
        return true;
    }

    bool ParseGrid()
    {
        if (m_gridRead)
            return Fail("a second grid");
        std::string line;
        for (int row = 0; row < m_map.rows; ++row) {
            if (!NextLine(line))
                return Fail("the grid ends after " + std::to_string(row) + " rows");
            int column = 0;
            for (char symbol : line) {
                if (symbol == ' ' || symbol == '\t' || symbol == '\r')
                    continue;
                const auto cell = m_legend.find(symbol);
                if (cell == m_legend.end())
                    return Fail(std::string("symbol '") + symbol + "' has no terrain line");
                // Checked before the write: in a map 4 columns wide, a fifth symbol in row 0 would
                // land at index 4, the first cell of row 1.
                if (column >= m_map.columns)
                    return Fail("row " + std::to_string(row) + " is longer than the size");
                m_map.cells[size_t(row * m_map.columns + column)] = cell->second;
                ++column;
            }
            if (column != m_map.columns)
                return Fail("row " + std::to_string(row) + " has " + std::to_string(column) + " cells");
        }
        // One line past the last row is read, so a surplus row is caught here because its first
        // word is not "end".
        std::string word;
        if (!NextLine(line) || !(std::istringstream(line) >> word) || word != "end")
            return Fail("the grid has more rows than the size, or no 'end'");
        m_gridRead = true;
        return true;
    }

    bool ReadCell(std::istringstream& words, int& id)
    {
        int column = -1;
        int row = -1;
        if (!(words >> column >> row) || column < 0 || row < 0 || column >= m_map.columns || row >= m_map.rows)
            return Fail("a cell inside the grid was expected");
        // Ids run row by row: with 10 columns, column 3 of row 2 is 23.
        id = row * m_map.columns + column;
        return true;
    }

    bool ParseSides(const std::string& keyword, std::istringstream& words)
    {
        int id = -1;
        if (!ReadCell(words, id))
            return false;
        int side = -1;
        int count = 0;
        while (words >> side) {
            if (side < 0 || side >= NUM_ADJACENT_AREAS)
                return Fail("sides are 0..5");
            ++count;
            MapCellRecord& cell = m_map.cells[size_t(id)];
            if (keyword == "closed") {
                // Bits are only added, so several lines for one cell accumulate.
                cell.seaEdgeMask |= uint8_t(1 << side);
                continue;
            }
            cell.landEdgeMask |= uint8_t(1 << side);
            const int neighbour = m_grid.GetAdjacentAreaID(id, side);
            // A river is stored on both cells it separates: side 2 sets bit 4 here and side 5, bit
            // 32, on the neighbour. Along the map's border there is no neighbour to mark. A
            // crossing stays one-sided.
            if (keyword == "river" && neighbour >= 0)
                m_map.cells[size_t(neighbour)].landEdgeMask |= uint8_t(1 << CHexGrid::OppositeDirection(side));
        }
        if (!AtEnd(words) || count == 0)
            return Fail(keyword + " needs a cell and sides 0..5");
        return true;
    }

    bool ParseCity(std::istringstream& words)
    {
        int id = -1;
        int radius = -1;
        if (!ReadCell(words, id) || !(words >> radius) || radius < 0 || !AtEnd(words))
            return Fail("city needs a cell and a radius of 0 or more");
        std::vector<int> cells;
        m_grid.GetAreasInRadius(id, radius, cells);
        for (int cell : cells)
            m_map.cityLinks[size_t(cell)] = int16_t(id);
        return true;
    }

    static bool AtEnd(std::istringstream& words)
    {
        std::string rest;
        return !(words >> rest);
    }

    std::istringstream m_input;
    std::string m_name;
    int m_lineNumber = 0;
    CMapFile m_map;
    // Answers neighbour and radius queries; meaningful only once the size line has replaced it.
    CHexGrid m_grid;
    std::map<char, MapCellRecord> m_legend;
    bool m_sized = false;
    bool m_gridRead = false;
};

} // namespace

std::optional<CMapFile> CMapDescription::Parse(const std::string& text, const std::string& name)
{
    return CParser(text, name).Run();
}
