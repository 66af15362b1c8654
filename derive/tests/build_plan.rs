// The build script's reading of core/sources.txt and the batches it cuts.
#[path = "../build/plan.rs"]
mod plan;

use plan::{Batch, Part};

fn batches(text: &str) -> Vec<Batch> {
    plan::parse(text).unwrap().batches()
}

fn names_and_paths(batches: &[Batch]) -> Vec<(String, Vec<String>)> {
    batches
        .iter()
        .map(|b| (b.name.clone(), b.paths.clone()))
        .collect()
}

#[test]
fn the_core_list_puts_every_source_in_one_batch_of_its_part() {
    let text =
        std::fs::read_to_string(concat!(env!("CARGO_MANIFEST_DIR"), "/core/sources.txt")).unwrap();
    let list = plan::parse(&text).unwrap();
    let batches = list.batches();
    for line in text.lines().filter(|l| !l.starts_with('#')) {
        let words: Vec<&str> = line.split_whitespace().collect();
        let part = match words.first() {
            Some(&"hot") => Part::Hot,
            Some(&"cold") => Part::Cold,
            Some(&"rest") => Part::Rest,
            Some(&"tool") => {
                assert!(batches
                    .iter()
                    .all(|b| !b.paths.iter().any(|p| p == words[1])));
                assert!(list.tool_sources().iter().any(|p| p == words[1]));
                continue;
            }
            _ => continue,
        };
        let holding: Vec<&Batch> = batches
            .iter()
            .filter(|b| b.paths.iter().any(|p| p == words[1]))
            .collect();
        assert_eq!(holding.len(), 1, "{}", words[1]);
        assert_eq!(holding[0].part, part, "{}", words[1]);
    }
    // Heaviest first: the longest compile starts first.
    assert!(batches.windows(2).all(|w| w[0].weight >= w[1].weight));
}

#[test]
fn batches_are_cut_by_weight_and_keep_a_light_family_whole() {
    let list = "batch 1000\n\
                hot  a.cpp 900\n\
                hot  b.cpp 600\n\
                hot  c.cpp 500\n\
                rest d.cpp 100\n\
                rest e.cpp 100\n\
                rest f.cpp 100\n\
                rest g.cpp 700\n\
                tool t.cpp\n\
                family 250 d.cpp e.cpp f.cpp\n";
    // hot: 2000 ms in two batches, a alone, b and c together; rest: 950 ms
    // in one; no cold source, no cold batch.
    let expected = vec![
        (
            "hot-1".to_string(),
            vec!["b.cpp".to_string(), "c.cpp".to_string()],
        ),
        (
            "rest-0".to_string(),
            vec!["d.cpp", "e.cpp", "f.cpp", "g.cpp"]
                .into_iter()
                .map(String::from)
                .collect(),
        ),
        ("hot-0".to_string(), vec!["a.cpp".to_string()]),
    ];
    assert_eq!(names_and_paths(&batches(list)), expected);
    assert_eq!(plan::parse(list).unwrap().tool_sources(), ["t.cpp"]);

    // A family heavier than a batch is placed source by source.
    let heavy = "batch 500\n\
                 rest d.cpp 300\n\
                 rest e.cpp 300\n\
                 rest f.cpp 300\n\
                 rest g.cpp 100\n\
                 family 600 d.cpp e.cpp f.cpp\n";
    let expected = vec![
        (
            "rest-0".to_string(),
            vec!["d.cpp".to_string(), "f.cpp".to_string()],
        ),
        (
            "rest-1".to_string(),
            vec!["e.cpp".to_string(), "g.cpp".to_string()],
        ),
    ];
    assert_eq!(names_and_paths(&batches(heavy)), expected);
}

#[test]
fn a_malformed_list_names_its_line() {
    let cases = [
        ("hot a.cpp 10\n", "no `batch` line"),
        ("batch 10\nwarm a.cpp 10\n", "line 2: unknown part `warm`"),
        ("batch 10\nhot a.cpp\n", "line 2: expected a weight"),
        ("batch 10\nhot a.cpp 0\n", "line 2: expected a weight"),
        ("batch x\n", "line 1: expected a weight"),
        ("batch 10\nhot a.cpp 10 more\n", "line 2: unexpected text"),
        (
            "batch 10\nhot a.cpp 10\nrest a.cpp 10\n",
            "line 3: `a.cpp` is listed twice",
        ),
        ("batch 10\ntool\n", "line 2: expected a source path"),
        (
            "batch 10\ntool t.cpp 10\n",
            "line 2: unexpected text after the path",
        ),
        (
            "batch 10\nhot a.cpp 10\ntool a.cpp\n",
            "line 3: `a.cpp` is listed twice",
        ),
        (
            "batch 10\nhot a.cpp 10\nfamily 5 a.cpp\n",
            "line 3: a family has two sources",
        ),
        (
            "batch 10\nhot a.cpp 10\nrest b.cpp 10\nfamily 5 a.cpp b.cpp\n",
            "line 4: the sources of a family are of one part",
        ),
        (
            "batch 10\nhot a.cpp 10\nfamily 5 a.cpp z.cpp\n",
            "line 3: `z.cpp` is not a listed source",
        ),
    ];
    for (text, wanted) in cases {
        let err = plan::parse(text).unwrap_err();
        assert!(err.contains(wanted), "{text:?}: {err}");
    }
}
