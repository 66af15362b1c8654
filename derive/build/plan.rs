// The core's sources as `core/sources.txt` lists them, and the unity batches
// the build script compiles them in.

#[derive(Clone, Copy, Debug, PartialEq, Eq, PartialOrd, Ord)]
pub enum Part {
    Hot,
    Cold,
    Rest,
}

impl Part {
    pub fn name(self) -> &'static str {
        match self {
            Part::Hot => "hot",
            Part::Cold => "cold",
            Part::Rest => "rest",
        }
    }
}

#[derive(Debug)]
struct Source {
    part: Part,
    path: String,
    weight: u32,
}

#[derive(Debug)]
struct Family {
    part: Part,
    weight: u32,
    // Indices into the sources.
    members: Vec<usize>,
}

// The sources of the library the derive links, with the weights that the
// batches are cut by, and apart from them the tool sources.
#[derive(Debug)]
pub struct SourceList {
    batch: u32,
    sources: Vec<Source>,
    families: Vec<Family>,
    tools: Vec<String>,
}

#[derive(Debug, PartialEq, Eq)]
pub struct Batch {
    pub name: String,
    pub part: Part,
    pub weight: u32,
    // In the order of the list.
    pub paths: Vec<String>,
}

fn weight(word: Option<&str>, line: usize) -> Result<u32, String> {
    match word.map(str::parse::<u32>) {
        Some(Ok(w)) if w > 0 => Ok(w),
        _ => Err(format!("line {line}: expected a weight in milliseconds")),
    }
}

pub fn parse(text: &str) -> Result<SourceList, String> {
    let mut batch = None;
    let mut sources: Vec<Source> = Vec::new();
    let mut named_families: Vec<(usize, u32, Vec<String>)> = Vec::new();
    let mut tools: Vec<String> = Vec::new();
    for (i, raw) in text.lines().enumerate() {
        let line = i + 1;
        let mut words = raw.split_whitespace();
        let first = match words.next() {
            None => continue,
            Some(w) if w.starts_with('#') => continue,
            Some(w) => w,
        };
        let part = match first {
            "batch" => {
                batch = Some(weight(words.next(), line)?);
                continue;
            }
            "family" => {
                let weight = weight(words.next(), line)?;
                let paths: Vec<String> = words.map(str::to_string).collect();
                if paths.len() < 2 {
                    return Err(format!("line {line}: a family has two sources or more"));
                }
                named_families.push((line, weight, paths));
                continue;
            }
            "tool" => None,
            "hot" => Some(Part::Hot),
            "cold" => Some(Part::Cold),
            "rest" => Some(Part::Rest),
            other => return Err(format!("line {line}: unknown part `{other}`")),
        };
        let path = match words.next() {
            Some(p) => p.to_string(),
            None => return Err(format!("line {line}: expected a source path")),
        };
        if sources.iter().any(|s| s.path == path) || tools.contains(&path) {
            return Err(format!("line {line}: `{path}` is listed twice"));
        }
        // A tool source has no weight: it is compiled on its own.
        let part = match part {
            Some(part) => part,
            None => {
                if words.next().is_some() {
                    return Err(format!("line {line}: unexpected text after the path"));
                }
                tools.push(path);
                continue;
            }
        };
        let weight = weight(words.next(), line)?;
        if words.next().is_some() {
            return Err(format!("line {line}: unexpected text after the weight"));
        }
        sources.push(Source { part, path, weight });
    }
    let batch = batch.ok_or("no `batch` line")?;
    // A family's paths as indices into the sources, all of one part.
    let mut families = Vec::new();
    for (line, weight, paths) in named_families {
        let mut members = Vec::new();
        for p in &paths {
            match sources.iter().position(|s| &s.path == p) {
                Some(i) => members.push(i),
                None => return Err(format!("line {line}: `{p}` is not a listed source")),
            }
        }
        let part = sources[members[0]].part;
        if members.iter().any(|&m| sources[m].part != part) {
            return Err(format!(
                "line {line}: the sources of a family are of one part"
            ));
        }
        families.push(Family {
            part,
            weight,
            members,
        });
    }
    Ok(SourceList {
        batch,
        sources,
        families,
        tools,
    })
}

impl SourceList {
    // The sources of the tools' library, in the order of the list (the
    // tool's build script compiles them; the derive's leaves them out).
    #[allow(dead_code)]
    pub fn tool_sources(&self) -> &[String] {
        &self.tools
    }

    // Each part in about `batch` milliseconds a batch, at least one batch a
    // part: longest first, each into the lightest batch so far. Heaviest
    // batch first, so that it starts first.
    pub fn batches(&self) -> Vec<Batch> {
        let mut all = Vec::new();
        for part in [Part::Hot, Part::Cold, Part::Rest] {
            all.extend(self.part_batches(part));
        }
        all.sort_unstable_by(|a, b| b.weight.cmp(&a.weight).then(a.name.cmp(&b.name)));
        all
    }

    fn part_batches(&self, part: Part) -> Vec<Batch> {
        // Units placed whole, as (weight, indices of their sources): a
        // family light enough for one batch, else each source alone.
        let mut units: Vec<(u32, Vec<usize>)> = Vec::new();
        let mut in_family = vec![false; self.sources.len()];
        for f in &self.families {
            if f.part == part && f.weight <= self.batch {
                for &m in &f.members {
                    in_family[m] = true;
                }
                units.push((f.weight, f.members.clone()));
            }
        }
        for (i, s) in self.sources.iter().enumerate() {
            if s.part == part && !in_family[i] {
                units.push((s.weight, vec![i]));
            }
        }
        let total: u32 = units.iter().map(|u| u.0).sum();
        let count = ((total + self.batch - 1) / self.batch).max(1) as usize;
        units.sort_unstable_by(|a, b| b.0.cmp(&a.0).then(a.1[0].cmp(&b.1[0])));

        let mut loads = vec![0u32; count];
        let mut batch_of = vec![usize::MAX; self.sources.len()];
        for (weight, members) in &units {
            let mut lightest = 0;
            for (i, load) in loads.iter().enumerate() {
                if *load < loads[lightest] {
                    lightest = i;
                }
            }
            loads[lightest] += weight;
            for &m in members {
                batch_of[m] = lightest;
            }
        }
        let mut batches = Vec::new();
        for (b, weight) in loads.into_iter().enumerate() {
            let mut paths = Vec::new();
            for (i, s) in self.sources.iter().enumerate() {
                if batch_of[i] == b {
                    paths.push(s.path.clone());
                }
            }
            if !paths.is_empty() {
                batches.push(Batch {
                    name: format!("{}-{b}", part.name()),
                    part,
                    weight,
                    paths,
                });
            }
        }
        batches
    }
}
