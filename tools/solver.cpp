#include "tools/solver.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>

#include "game/scan.h"

namespace {

// A board packed four bits to a cell, for telling boards apart quickly.
struct PackedBoard {
    std::array<uint64_t, 4> words{};
    bool operator==(const PackedBoard&) const = default;
};

struct PackedHash {
    size_t operator()(const PackedBoard& p) const {
        uint64_t h = 0x9e3779b97f4a7c15ULL;
        for (uint64_t w : p.words) h = (h ^ w) * 0x100000001b3ULL + (h >> 29);
        return static_cast<size_t>(h);
    }
};

PackedBoard pack(const Board& board) {
    PackedBoard p;
    for (size_t i = 0; i < board.cells.size(); ++i)
        p.words[i / 16] |= static_cast<uint64_t>(board.cells[i] & 15) << (4 * (i % 16));
    return p;
}

bool uniform(const Board& board) {
    for (uint8_t cell : board.cells)
        if (cell != board.cells[0]) return false;
    return true;
}

// How close a board is to being all `target`: its cells of that colour, and
// (worth less) the other cells that one of their corners would turn to it at
// the next scan.
int closeness(const Board& board, int target) {
    int have = 0;
    int coming = 0;
    for (int row = 1; row <= boardSize; ++row) {
        for (int column = 1; column <= boardSize; ++column) {
            if (board.at(row, column) == target) {
                ++have;
                continue;
            }
            for (int dr = -1; dr <= 1; dr += 2) {
                for (int dc = -1; dc <= 1; dc += 2) {
                    const int r = row + dr;
                    const int c = column + dc;
                    if (r < 1 || r > boardSize || c < 1 || c > boardSize) continue;
                    if (board.at(r, c) == target && board.at(r, column) == target && board.at(row, c) == target) {
                        ++coming;
                        dr = dc = 2;  // counted once
                    }
                }
            }
        }
    }
    return 8 * have + 3 * coming;
}

struct Node {
    Board board;
    int parent = -1;  // index into the previous layer
    Planting move;
    int score = 0;
};

// Beam search towards a board all in `target`; the first win found is the
// shortest this search sees. Gives up beyond max_plantings.
SolveResult beamTowards(const Board& start, int target, int max_plantings, int beam_width) {
    SolveResult result;
    std::vector<std::vector<Node>> layers;
    layers.push_back({Node{start, -1, {}, closeness(start, target)}});
    std::unordered_set<PackedBoard, PackedHash> seen;
    seen.insert(pack(start));

    for (int depth = 1; depth <= max_plantings; ++depth) {
        const std::vector<Node>& layer = layers.back();
        std::vector<Node> next;
        for (int index = 0; index < static_cast<int>(layer.size()); ++index) {
            const Board& board = layer[index].board;
            // Cells worth planting: those next to a cell of the colour (an
            // isolated cell cannot grow, and mostly turns back at the scan),
            // or any cell while the colour has too few cells to build on.
            std::array<bool, boardSize * boardSize> near{};
            int have = 0;
            for (int row = 1; row <= boardSize; ++row)
                for (int column = 1; column <= boardSize; ++column) {
                    if (board.at(row, column) != target) continue;
                    ++have;
                    for (int r = std::max(1, row - 1); r <= std::min(boardSize, row + 1); ++r)
                        for (int c = std::max(1, column - 1); c <= std::min(boardSize, column + 1); ++c)
                            near[(r - 1) * boardSize + (c - 1)] = true;
                }
            bool passed = false;  // planting onto a cell of its own colour: one such move is enough
            for (int row = 1; row <= boardSize; ++row) {
                for (int column = 1; column <= boardSize; ++column) {
                    if (board.at(row, column) == target) {
                        if (passed) continue;
                        passed = true;
                    } else if (have >= 3 && !near[(row - 1) * boardSize + (column - 1)]) {
                        continue;
                    }
                    const Planting move{row, column, target};
                    Board after = boardAfterPlanting(board, move);
                    if (!seen.insert(pack(after)).second) continue;
                    if (uniform(after) && after.cells[0] == target) {
                        result.won = true;
                        result.finalColour = target;
                        result.line.push_back(move);
                        for (int d = depth - 1, i = index; d > 0; --d) {
                            result.line.push_back(layers[d][i].move);
                            i = layers[d][i].parent;
                        }
                        std::reverse(result.line.begin(), result.line.end());
                        return result;
                    }
                    next.push_back(Node{after, index, move, closeness(after, target)});
                }
            }
        }
        if (next.empty()) break;
        if (static_cast<int>(next.size()) > beam_width) {
            std::stable_sort(next.begin(), next.end(), [](const Node& a, const Node& b) { return a.score > b.score; });
            next.resize(beam_width);
        }
        layers.push_back(std::move(next));
    }
    return result;
}

// Is there one planting that leaves `board` in one colour (in `target`,
// when one is asked for)? A planting in cell p changes, at the scan after
// it, only the cells of the 3x3 square around p; every other cell comes out
// as the scan of the board as it stands would leave it. So only the cells p
// whose outside is already one colour after that scan need trying.
bool winsInOne(const Board& board, int target, Planting& win) {
    const Board after_scan = scanned(board);
    for (int row = 1; row <= boardSize; ++row) {
        for (int column = 1; column <= boardSize; ++column) {
            int outside = -1;
            bool one_colour = true;
            for (int r = 1; r <= boardSize && one_colour; ++r) {
                for (int c = 1; c <= boardSize; ++c) {
                    if (std::abs(r - row) <= 1 && std::abs(c - column) <= 1) continue;
                    if (outside < 0) outside = after_scan.at(r, c);
                    if (after_scan.at(r, c) != outside) {
                        one_colour = false;
                        break;
                    }
                }
            }
            if (!one_colour || (target >= 0 && outside >= 0 && outside != target)) continue;
            for (int colour = 0; colour < 16; ++colour) {
                const Planting move{row, column, colour};
                const Board after = boardAfterPlanting(board, move);
                if (uniform(after) && (target < 0 || after.cells[0] == target)) {
                    win = move;
                    return true;
                }
            }
        }
    }
    return false;
}

// Every planting of every colour, one scan each: is some board of `depth`
// plantings from here uniform (in `target`, when one is asked for)?
bool exhaustiveWin(const Board& board, int depth, int target, std::vector<Planting>& line) {
    if (depth == 1) {
        Planting win;
        if (!winsInOne(board, target, win)) return false;
        line.push_back(win);
        return true;
    }
    std::unordered_set<PackedBoard, PackedHash> tried;
    for (int row = 1; row <= boardSize; ++row) {
        for (int column = 1; column <= boardSize; ++column) {
            for (int colour = 0; colour < 16; ++colour) {
                const Planting move{row, column, colour};
                const Board after = boardAfterPlanting(board, move);
                if (!tried.insert(pack(after)).second) continue;
                line.push_back(move);
                if (exhaustiveWin(after, depth - 1, target, line)) return true;
                line.pop_back();
            }
        }
    }
    return false;
}

}  // namespace

Board boardAfterPlanting(const Board& board, const Planting& planting) {
    Board planted = board;
    planted.at(planting.row, planting.column) = static_cast<uint8_t>(planting.colour & 15);
    return scanned(planted);
}

ScansAlone scansAlone(const Board& board) {
    ScansAlone result;
    std::vector<Board> seen{board};
    Board current = board;
    for (;;) {
        const Board next = scanned(current);
        for (size_t i = 0; i < seen.size(); ++i) {
            if (seen[i].cells == next.cells) {
                result.scans = static_cast<int>(i);
                result.period = static_cast<int>(seen.size() - i);
                result.settled = seen[i];
                return result;
            }
        }
        seen.push_back(next);
        current = next;
    }
}

SolveResult solveLevel(const Board& start, const SolveOptions& options) {
    SolveResult best;
    // Exact search first, for the few plantings it can afford: it finds any
    // win of one or two plantings, and proves there is none otherwise.
    int proved_above = 0;  // no win with this many plantings or fewer
    auto exact = [&](int depth) {
        std::vector<Planting> line;
        if (!exhaustiveWin(start, depth, options.targetColour, line)) {
            proved_above = depth;
            return false;
        }
        best.won = true;
        best.shortestProved = true;
        best.line = line;
        Board board = start;
        for (const Planting& p : line) board = boardAfterPlanting(board, p);
        best.finalColour = board.cells[0];
        return true;
    };
    for (int depth = 1; depth <= 2 && depth <= options.maxPlantings; ++depth)
        if (exact(depth)) return best;

    std::vector<int> targets;
    if (options.targetColour >= 0) {
        targets.push_back(options.targetColour);
    } else {
        // The colours the board holds most of are tried first; colours it
        // lacks come last, since every cell must be planted or scanned in.
        std::array<int, 16> count{};
        for (uint8_t cell : start.cells) ++count[cell & 15];
        for (int colour = 0; colour < 16; ++colour) targets.push_back(colour);
        std::stable_sort(targets.begin(), targets.end(), [&](int a, int b) { return count[a] > count[b]; });
    }
    // A quick narrow search towards every colour first, then a wide one
    // towards the colours that came out best, each bounded by the best line
    // so far.
    std::vector<std::pair<int, int>> ranked;  // plantings found, colour
    for (int target : targets) {
        const int limit = best.won ? static_cast<int>(best.line.size()) - 1 : options.maxPlantings;
        if (limit <= proved_above) break;
        const int width = targets.size() > 1 ? std::max(1, options.beamWidth / 4) : options.beamWidth;
        SolveResult found = beamTowards(start, target, limit, width);
        if (found.won) ranked.emplace_back(static_cast<int>(found.line.size()), target);
        if (found.won && (!best.won || found.line.size() < best.line.size())) best = found;
    }
    if (targets.size() > 1) {
        std::sort(ranked.begin(), ranked.end());
        if (ranked.empty()) {
            for (int target : targets) ranked.emplace_back(0, target);
        }
        for (size_t i = 0; i < ranked.size() && i < 3; ++i) {
            const int limit = best.won ? static_cast<int>(best.line.size()) - 1 : options.maxPlantings;
            if (limit <= proved_above) break;
            SolveResult found = beamTowards(start, ranked[i].second, limit, options.beamWidth);
            if (found.won && (!best.won || found.line.size() < best.line.size())) best = found;
        }
    }
    if (best.won && static_cast<int>(best.line.size()) == proved_above + 1) best.shortestProved = true;
    return best;
}

std::string lineText(const std::vector<Planting>& line) {
    std::string text;
    for (const Planting& p : line) {
        if (!text.empty()) text += ' ';
        text += "(" + std::to_string(p.row) + "," + std::to_string(p.column) + ")=" + std::to_string(p.colour);
    }
    return text;
}
